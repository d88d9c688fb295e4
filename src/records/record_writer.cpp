#include "records/record_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <chrono>
#include <deque>
#include <memory>
#include <utility>

#include "records/record_db.h"
#include "records/record_files.h"
#include "records/record_texts.h"

namespace nx::records {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kForwardBatch = 500;
constexpr int kForwardBatchesPerPass = 20;

// A database's state as the log has been told it: a change is told once.
enum class Told { Nothing, Working, Failing };

// The writer thread's state and steps; everything here runs on that thread.
class Loop {
 public:
  Loop(RecordWriter& w, const WriterOptions& o, const QString& tag)
      : w_(w),
        o_(o),
        local_("nxrecords-local-" + tag),
        line_("nxrecords-line-" + tag),
        target_(o.target.line ? Redacted(*o.target.line) : std::string()),
        spool_paths_(SpoolPaths(o.target.local_path)) {
    for (size_t i = 0; i < spool_paths_.size(); ++i) {
      spools_.push_back(
          std::make_unique<RecordDb>("nxrecords-spool" + QString::number(i) + "-" + tag));
    }
  }

  void Take(std::vector<seams::ProductionRow>& batch) {
    for (const auto& row : batch) {
      const QString uid = row.Uid.empty() ? QUuid::createUuid().toString(QUuid::WithoutBraces)
                                          : QString::fromStdString(row.Uid);
      memory_.push_back(ToStored(row, uid));
    }
    batch.clear();
  }

  // One pass: store, then forward and bound what is held. True when more can be done at
  // once. Storing comes first and alone, so that the record's state is known before a
  // line's server is waited for.
  void Store(bool now) { StoreLocally(now); }
  bool Pass(bool last) {
    bool more = false;
    if (o_.target.line) more = Forward(last);
    Bound();
    return more;
  }

  int64_t Held() const { return InMemory() + spool_ + spooled_; }
  int64_t InMemory() const { return static_cast<int64_t>(memory_.size()); }
  // A record that fails is tried again even when nothing waits for it: the next chip does.
  bool Stalled() const { return Held() > 0 || !local_.IsOpen(); }
  // The local record took everything it was given on the last pass.
  bool LocalKeeps(std::string& why) const {
    why = local_error_;
    return local_.IsOpen() && local_error_.empty();
  }

 private:
  bool Due(Clock::time_point at, bool last) const { return last || Clock::now() >= at; }
  Clock::time_point Later() const { return Clock::now() + std::chrono::milliseconds(o_.retry_ms); }

  // Only changes are told: a failure, and the return after one. A database that works
  // from the start adds nothing to the start-up lines.
  void Tell(Told& told, Told now, const QString& text) {
    const Told before = told;
    told = now;
    if (before == now || (before == Told::Nothing && now == Told::Working)) return;
    emit w_.Message(text);
  }

  QString LocalName() const { return QString::fromStdString(o_.target.local_path); }
  QString LineName() const { return QString::fromStdString(target_); }
  QString Detail(const std::string& e) const {
    return QString::fromStdString(o_.target.line ? WithoutPassword(e, *o_.target.line) : e);
  }

  void LocalFailed(const std::string& error) {
    local_error_ = error.empty() ? "unknown database error" : error;
    local_.Close();
    local_retry_ = Later();
    Tell(local_told_, Told::Failing, text::LocalFailed(LocalName(), Detail(error)));
  }

  void LineFailed(const std::string& error) {
    line_.Close();
    line_retry_ = Later();
    Tell(line_told_, Told::Failing, text::LineFailed(LineName(), Detail(error), LocalName()));
  }

  // The log hears that the file works only once rows went in: a file that opens but
  // takes nothing (full) is not "back".
  void LocalWorks() {
    local_error_.clear();
    told_spooled_ = told_spool_failed_ = false;
    Tell(local_told_, Told::Working, text::LocalBack(LocalName()));
  }

  void StoreLocally(bool last) {
    std::string error;
    if (!local_.IsOpen()) {
      if (!Due(local_retry_, last)) return Spool();
      if (!local_.OpenLocal(LocalName(), error, o_.max_local_bytes)) return StoreFailed(error);
      // A full disk lets SQLite open and read the file; only a write shows it.
      if (!local_.TakesWrites(error)) return StoreFailed(error);
      local_error_.clear();  // it takes rows again; the log hears so once rows went in
      if (o_.target.line && !local_.Forwarded(target_, forwarded_, error)) {
        return StoreFailed(error);
      }
    }
    // Spooled rows go in before the newer ones, so the record keeps the order they ended in.
    const bool had_spooled = spooled_ > 0;
    if (!Unspool(error)) return StoreFailed(error);
    if (memory_.empty()) {
      if (local_told_ != Told::Failing || had_spooled) LocalWorks();
      return;
    }
    std::vector<StoredRow> rows(memory_.begin(), memory_.end());
    if (!local_.Insert(rows, error)) return StoreFailed(error);
    memory_.clear();
    LocalWorks();
  }

  void StoreFailed(const std::string& error) {
    LocalFailed(error);
    Spool();
  }

  // Rows the record did not take go to the first spool that takes them; only when none
  // does do they stay in memory (and no chip starts meanwhile).
  void Spool() {
    if (memory_.empty()) return;
    std::string error;
    std::vector<StoredRow> rows(memory_.begin(), memory_.end());
    for (size_t i = 0; i < spools_.size(); ++i) {
      auto& spool = *spools_[i];
      const QString path = QString::fromStdString(spool_paths_[i]);
      if (!spool.IsOpen()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!spool.OpenLocal(path, error)) continue;
      }
      if (!spool.Insert(rows, error)) {
        spool.Close();
        continue;
      }
      memory_.clear();
      spooled_ += static_cast<int64_t>(rows.size());
      if (!told_spooled_) {
        told_spooled_ = true;
        emit w_.Message(text::Spooled(path));
      }
      return;
    }
    if (!told_spool_failed_) {
      told_spool_failed_ = true;
      emit w_.Message(text::SpoolFailed(QString::fromStdString(error)));
    }
  }

  // Every spooled row into the record, a batch at a time; a batch leaves its spool only
  // once the record holds it (its uids keep a batch that went in twice single).
  bool Unspool(std::string& error) {
    int64_t left = 0;
    for (size_t i = 0; i < spools_.size(); ++i) {
      auto& spool = *spools_[i];
      const QString path = QString::fromStdString(spool_paths_[i]);
      if (!spool.IsOpen()) {
        if (!QFileInfo(path).isFile()) continue;
        std::string why;
        if (!spool.OpenLocal(path, why)) continue;  // told when rows are to go there
      }
      std::string why;
      for (;;) {
        std::vector<std::pair<int64_t, StoredRow>> batch;
        if (!spool.RowsAfter(0, kForwardBatch, batch, why) || batch.empty()) break;
        std::vector<StoredRow> rows;
        rows.reserve(batch.size());
        for (auto& [id, row] : batch) rows.push_back(std::move(row));
        if (!local_.Insert(rows, error)) return false;
        if (!spool.DeleteThrough(batch.back().first, why)) break;
      }
      int64_t count = 0;
      if (spool.CountAfter(0, count, why)) left += count;
    }
    spooled_ = left;
    return true;
  }

  bool OpenLine(bool last) {
    if (line_.IsOpen()) return true;
    if (!Due(line_retry_, last)) return false;
    std::string error;
    if (!line_.OpenLine(*o_.target.line, error)) {
      LineFailed(error);
      return false;
    }
    Tell(line_told_, Told::Working, text::LineBack(LineName()));
    return true;
  }

  bool Forward(bool last) {
    if (!local_.IsOpen()) {
      // The spool is out of reach: rows go straight to the line, still in order.
      spool_ = 0;
      if (memory_.empty() || !OpenLine(last)) return false;
      std::string error;
      std::vector<StoredRow> rows(memory_.begin(), memory_.end());
      if (!line_.Insert(rows, error)) {
        LineFailed(error);
        return false;
      }
      memory_.clear();
      return false;
    }
    std::string error;
    bool more = false;
    if (OpenLine(last)) {
      for (int b = 0; b < kForwardBatchesPerPass; ++b) {
        std::vector<std::pair<int64_t, StoredRow>> batch;
        if (!local_.RowsAfter(forwarded_, kForwardBatch, batch, error)) {
          LocalFailed(error);
          return false;
        }
        if (batch.empty()) break;
        std::vector<StoredRow> rows;
        rows.reserve(batch.size());
        for (auto& [id, row] : batch) rows.push_back(std::move(row));
        // A commit whose answer was lost may have landed: the uid keeps it single.
        if (!line_.Insert(rows, error)) {
          LineFailed(error);
          break;
        }
        if (!local_.SetForwarded(target_, batch.back().first, error)) {
          LocalFailed(error);
          return false;
        }
        forwarded_ = batch.back().first;
        more = b + 1 == kForwardBatchesPerPass;
      }
    }
    if (!local_.CountAfter(forwarded_, spool_, error)) {
      LocalFailed(error);
      spool_ = 0;
    }
    return more && line_.IsOpen();
  }

  void Bound() {
    if (memory_.size() <= o_.max_rows_in_memory) return;
    const size_t drop = memory_.size() - o_.max_rows_in_memory;
    memory_.erase(memory_.begin(), memory_.begin() + static_cast<std::ptrdiff_t>(drop));
    dropped_ += static_cast<int64_t>(drop);
    if (!told_dropped_) {
      told_dropped_ = true;
      emit w_.Message(text::RowsDropped(static_cast<qint64>(o_.max_rows_in_memory)));
    }
  }

  RecordWriter& w_;
  const WriterOptions& o_;
  RecordDb local_;
  RecordDb line_;
  std::string target_;
  std::deque<StoredRow> memory_;  // rows no database holds yet
  std::string local_error_;       // why the local record failed last
  std::vector<std::string> spool_paths_;
  std::vector<std::unique_ptr<RecordDb>> spools_;
  int64_t spooled_ = 0;  // rows in the spools
  bool told_spooled_ = false;
  bool told_spool_failed_ = false;
  int64_t forwarded_ = 0;
  int64_t spool_ = 0;  // local rows after forwarded_
  int64_t dropped_ = 0;
  bool told_dropped_ = false;
  Told local_told_ = Told::Nothing;
  Told line_told_ = Told::Nothing;
  Clock::time_point local_retry_{};
  Clock::time_point line_retry_{};
};

}  // namespace

RecordWriter::RecordWriter(WriterOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

void RecordWriter::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Run(); });
  std::unique_lock lock(mu_);
  idle_cv_.wait(lock, [this] { return tries_ > 0; });
}

RecordWriter::~RecordWriter() {
  Stop();
}

void RecordWriter::Stop() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RecordWriter::Write(const seams::ProductionRow& row) {
  {
    std::lock_guard lock(mu_);
    queue_.push_back(row);
  }
  queued_.fetch_add(1);
  cv_.notify_one();
}

bool RecordWriter::Keeps(std::string& why) {
  std::unique_lock lock(mu_);
  // Rows of chips that just ended tell whether the record still takes rows: the answer
  // waits until they were stored (a moment for a local file).
  if ((!kept_ || queued_.load() > 0 || in_memory_.load() > 0) && thread_.joinable() && !stop_) {
    const int64_t tried = tries_;
    try_now_ = true;
    cv_.notify_one();
    // A record that worked is not waited for long: the thread may be busy with the line.
    const int ms = kept_ ? 1000 : options_.retry_ms + 3000;
    idle_cv_.wait_for(lock, std::chrono::milliseconds(ms),
                      [&] { return (tries_ > tried && queued_.load() == 0) || stop_; });
  }
  why = why_;
  return kept_;
}

bool RecordWriter::WaitIdle(int ms) {
  std::unique_lock lock(mu_);
  return idle_cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Waiting() == 0; });
}

void RecordWriter::Run() {
  Loop loop(*this, options_, QString::number(reinterpret_cast<quintptr>(this), 16));
  std::vector<seams::ProductionRow> batch;
  // The first pass opens the databases at once, so that a fault is told at start.
  bool more = true;
  int64_t told_waiting = -1;
  std::unique_lock lock(mu_);
  for (;;) {
    const auto work = [this] { return stop_ || try_now_ || !queue_.empty(); };
    if (!more) {
      if (loop.Stalled()) {
        cv_.wait_for(lock, std::chrono::milliseconds(options_.retry_ms), work);
      } else {
        cv_.wait(lock, work);
      }
    }
    const bool last = stop_;
    const bool now = std::exchange(try_now_, false);
    batch.swap(queue_);
    lock.unlock();

    const auto taken = static_cast<int64_t>(batch.size());
    loop.Take(batch);
    // Rows move from queued to held before either count drops, so Waiting never dips to 0
    // while a row is still on its way.
    held_.store(loop.Held());
    queued_.fetch_sub(taken);
    loop.Store(last || now);
    std::string why;
    const bool kept = loop.LocalKeeps(why);
    lock.lock();
    kept_ = kept;
    why_ = std::move(why);
    ++tries_;
    idle_cv_.notify_all();
    lock.unlock();
    more = loop.Pass(last);
    in_memory_.store(loop.InMemory());
    held_.store(loop.Held());
    const int64_t waiting = Waiting();
    if (waiting != told_waiting) {
      told_waiting = waiting;
      emit WaitingChanged(waiting);
    }

    lock.lock();
    idle_cv_.notify_all();
    if (last && queue_.empty()) break;
  }
}

}  // namespace nx::records
