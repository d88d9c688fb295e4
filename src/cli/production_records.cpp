/*
 * Decides where production rows are kept, attaches that store to the session for the length of a
 * run, and reads rows and serial number claims back for the two listing commands. During a run the
 * session writes rows to a sink: the record writer itself, or a wrapper that also tells each row
 * as an event. RecordKeeping sets up sink, claims and writer in its constructor and takes them
 * down in Finish, where the order of the steps matters. The listing commands share OpenRecord,
 * which falls back from the line's database to the local file, and they return an exit status with
 * the reason on the error stream.
 */
#include "cli/production_records.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>

#include "base/file_io.h"
#include "base/number_text.h"
#include "cli/step_runner.h"
#include "records/record_db.h"
#include "records/record_query.h"
#include "records/record_settings.h"
#include "records/record_texts.h"
#include "records/serial_ledger.h"
#include "session/log_lines.h"
#include "session/production_record.h"

namespace nx::cli {

bool ChooseRecords(const std::optional<std::string>& where, records::RecordTarget& target,
                   std::string& note, Printer& out) {
  QSettings settings = records::ProgramSettings();
  std::string error;
  if (records::ChooseRecordTarget(settings, where, QDir::currentPath().toStdString(), target,
                                  error)) {
    return true;
  }
  if (where) {
    out.Reason(error);
    return false;
  }
  // Only handed back here; RecordKeeping's constructor puts it into the log when records are on.
  note = records::text::LocalOnly(QString::fromStdString(error)).toStdString();
  return true;
}

namespace {

// The line's database when one is set and answers, else the local file; false when there
// is nothing to read, with the reason told.
bool OpenRecord(records::RecordDb& db, const records::RecordTarget& target, std::ostream& err) {
  std::string error;
  if (target.line) {
    // A line database that does not answer is reported, with its address passed through Redacted,
    // and the code goes on to the local file. Only a failure there makes the whole call fail.
    if (db.OpenLine(*target.line, error)) return true;
    err << "records: " << records::Redacted(*target.line) << ": " << error
        << "; reading the local file instead\n";
  }
  // Reading must not leave an empty record where a run never was.
  const QString local = QString::fromStdString(target.local_path);
  if (!QFileInfo::exists(local)) {
    err << "records: " << target.local_path
        << ": no production record here; a run keeps its rows in its working directory\n";
    return false;
  }
  if (!db.OpenLocal(local, error)) {
    err << "records: " << target.local_path << ": " << error << "\n";
    return false;
  }
  return true;
}

int ExportRows(const QSqlDatabase& db, const records::RecordFilter& f, const std::string& path,
               std::ostream& out, std::ostream& err) {
  // Asked before the open below, because Truncate empties an existing file as soon as it is
  // opened.
  if (std::string why; !base::MayOpen(path, why)) {
    err << "records: " << why << "\n";
    return ExitStatus(Failure::Station);
  }
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    err << "records: " << path << ": " << file.errorString().toStdString() << "\n";
    return ExitStatus(Failure::Station);
  }
  QString error;
  const int64_t rows = records::ExportCsv(db, f, file, error);
  // A negative count is a failed export. The flush brings out write errors still hidden in the
  // buffer, such as a full disk; error is then empty and the file's own text is shown instead.
  if (rows < 0 || !file.flush()) {
    err << "records: " << path << ": "
        << (error.isEmpty() ? file.errorString() : error).toStdString() << "\n";
    return ExitStatus(Failure::Station);
  }
  out << rows << " rows written to " << path << "\n";
  return kExitOk;
}

// The rows oldest first (newest first when asked), a tab between fields, then the yield per
// chip.
int PrintRows(const QSqlDatabase& db, const records::RecordFilter& f, bool newest_first,
              std::ostream& out, std::ostream& err) {
  const int shown[] = {records::kColTime,   records::kColStation,   records::kColChannel,
                       records::kColChip,   records::kColOperation, records::kColResult,
                       records::kColCode,   records::kColSerial,    records::kColSource,
                       records::kColMessage};
  // The line break hangs on the message column, so that column must stay the last one in shown.
  auto end_of = [](int c) { return c == records::kColMessage ? "\n" : "\t"; };
  std::string heading;
  for (int c : shown) heading += std::string(records::ColumnSql(c)) + end_of(c);
  int64_t rows = 0;
  QString error;
  // Written in large pieces: a stream call per cell cost more than the query.
  std::string chunk;
  // Hands the collected text to the stream and empties it, so the same buffer serves the next
  // piece.
  auto write = [&] {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    chunk.clear();
  };
  const bool read = records::EachStoredRow(
      db, f, newest_first,
      [&](const records::StoredCells& row) {
        // The heading comes once the query ran: one that fails prints nothing.
        if (rows++ == 0) chunk += heading;
        for (int c : shown) {
          // Times as stored (UTC); serial numbers and results as the window shows them.
          const auto use = c == records::kColSerial || c == records::kColResult
                               ? records::CellUse::Display
                               : records::CellUse::Csv;
          records::AppendRowCell(chunk, row, c, use);
          chunk += end_of(c);
        }
        // Checked after a whole row, so a piece goes out once it passes 65536 bytes and ends at a
        // line break.
        if (chunk.size() > (1 << 16)) write();
        return true;
      },
      error);
  // Sends the last, partly filled piece. It comes before the check of read, so rows fetched before
  // a failure are still printed, followed by the error.
  write();
  if (!read) {
    err << "records: " << error.toStdString() << "\n";
    return ExitStatus(Failure::Station);
  }
  // With no row the callback never ran, so the heading is still owed; an empty result prints the
  // heading and "0 rows".
  if (rows == 0) out << heading;
  QVector<records::YieldLine> yields;
  // A second query over the same filter. If it fails, the rows are already out, but the status
  // still tells of the failure.
  if (!records::Yields(db, f, records::YieldBy::Chip, yields, error)) {
    err << "records: " << error.toStdString() << "\n";
    return ExitStatus(Failure::Station);
  }
  out << rows << " rows\n";
  for (const auto& y : yields) {
    out << "yield " << y.key.toStdString() << ": " << y.ok << " OK, " << y.ng << " NG, "
        << QString::number(y.Percent(), 'f', 1).toStdString() << "%\n";
  }
  return kExitOk;
}

}  // namespace

int RunRecords(const RecordsQuery& query, const records::RecordTarget& target, std::ostream& out,
               std::ostream& err) {
  // The filter is built and checked in full before any database is opened, so a mistyped option
  // ends with the usage status even where no record can be reached.
  records::RecordFilter f;
  if (!query.Since.empty()) {
    f.since = QString::fromStdString(query.Since);
    if (!records::ValidSince(f.since)) {
      err << "records: --since takes a date (2026-12-01) or a UTC time (2026-12-01T08:00Z), not "
          << query.Since << "\n";
      return kExitUsage;
    }
  }
  // Set only when a chip was given; otherwise the filter keeps its own default.
  if (!query.Chip.empty()) f.chip = QString::fromStdString(query.Chip);
  f.job = QString::fromStdString(query.Job);
  f.lot = QString::fromStdString(query.Lot);
  QString serial_error;
  if (!records::ParseSerialFilter(QString::fromStdString(query.Serial), f, serial_error)) {
    err << "records: --serial " << serial_error.toStdString() << "\n";
    return kExitUsage;
  }
  records::RecordDb db("nxrecords-command");
  if (!OpenRecord(db, target, err)) return ExitStatus(Failure::Station);
  return query.Csv.empty() ? PrintRows(db.Database(), f, query.NewestFirst, out, err)
                           : ExportRows(db.Database(), f, query.Csv, out, err);
}

namespace {

std::string Hex(uint32_t n) {
  return base::SerialNumberText(n);
}

// Picks the singular for exactly 1: "1 gap", but "0 gaps" and "2 gaps".
std::string Counted(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void PrintLedger(const records::Ledger& l, const SerialsQuery& query, std::ostream& out) {
  std::string text = "serial_number\tstate\tstation\tchannel\ttime_utc\n";
  // EachInOrder calls one of the two functions per item, so claims and gaps share one list; both
  // append to the same text, which is written in one go at the end.
  records::EachInOrder(
      l,
      [&](const records::LedgerEntry& e) {
        text += Hex(e.Number) + "\t" + e.State.toStdString() + (e.Unsettled ? " (unsettled)" : "") +
                "\t" + e.Station.toStdString() + "\t" + std::to_string(e.Channel) + "\t" +
                e.TimeUtc.toStdString() + "\n";
      },
      [&](const records::LedgerGap& g) {
        // A gap of one number shows that number alone, a longer one its first and last joined by a
        // hyphen.
        text += "gap " + Hex(g.First) + (g.Count > 1 ? "-" + Hex(g.Last) : std::string()) + ": " +
                Counted(g.Count, "number", "numbers") + " never claimed\n";
      });
  text += Counted(static_cast<int64_t>(l.Entries.size()), "number", "numbers") + " of " +
          query.Product + ": " + std::to_string(l.Ok) + " ok, " + std::to_string(l.Ng) +
          " burnt by a failed chip, " + std::to_string(l.Offline) + " handed to a unit off-line, " +
          std::to_string(l.Claimed) + " claimed\n";
  // front() and back() need at least one entry, so an empty ledger skips the range line.
  if (!l.Entries.empty()) {
    text += "range " + Hex(l.Entries.front().Number) + "-" + Hex(l.Entries.back().Number) +
            " in steps of " + std::to_string(l.Step) + ": " +
            Counted(static_cast<int64_t>(l.Gaps.size()), "gap", "gaps") + ", " +
            Counted(l.Missing, "number", "numbers") + " never claimed\n";
  }
  text += std::to_string(l.Unsettled) + " unsettled: claimed over " +
          std::to_string(query.UnsettledMinutes) + " minutes ago with no row\n";
  out << text;
}

}  // namespace

int RunSerials(const SerialsQuery& query, const records::RecordTarget& target, std::ostream& out,
               std::ostream& err) {
  records::RecordDb db("nxserials-command");
  if (!OpenRecord(db, target, err)) return ExitStatus(Failure::Station);
  records::Ledger ledger;
  QString error;
  // The UtcMinutesAgo value is the cut-off for unsettled claims: with 30 minutes, a claim counts
  // as unsettled when it is older than half an hour and has no row.
  if (!records::ReadLedger(db.Database(), QString::fromStdString(query.Product),
                           records::UtcMinutesAgo(query.UnsettledMinutes), ledger, error)) {
    err << "serials: " << error.toStdString() << "\n";
    return ExitStatus(Failure::Station);
  }
  if (ledger.Entries.empty()) {
    // A mistyped product must not read as a clean ledger.
    QStringList products;
    records::ClaimedProducts(db.Database(), products, error);
    err << "serials: no number is claimed for product " << query.Product;
    if (products.isEmpty()) {
      err << "; no product has claims here\n";
    } else {
      err << "; products with claims: " << products.join(", ").toStdString() << "\n";
    }
    return ExitStatus(Failure::Station);
  }
  if (query.Csv.empty()) {
    PrintLedger(ledger, query, out);
    return kExitOk;
  }
  // As in ExportRows, the path is checked before an open that would empty the file.
  if (std::string why; !base::MayOpen(query.Csv, why)) {
    err << "serials: " << why << "\n";
    return ExitStatus(Failure::Station);
  }
  QFile file(QString::fromStdString(query.Csv));
  // Runs left to right and stops at the first failure: open, export, flush. If error stayed empty,
  // the fault lies with the file and its own text is told.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      !records::ExportLedgerCsv(ledger, file, error) || !file.flush()) {
    err << "serials: " << query.Csv << ": "
        << (error.isEmpty() ? file.errorString() : error).toStdString() << "\n";
    return ExitStatus(Failure::Station);
  }
  out << Counted(static_cast<int64_t>(ledger.Entries.size()), "number", "numbers") << " and "
      << Counted(static_cast<int64_t>(ledger.Gaps.size()), "gap", "gaps") << " written to "
      << query.Csv << "\n";
  return kExitOk;
}

namespace {

// Tells each row as its channel's result, under the key the record keeps it by.
class ReportingSink : public seams::RecordSink {
 public:
  // Neither the record nor the events are owned here, so both must outlive the sink. A null record
  // means that rows are told but not stored.
  ReportingSink(seams::RecordSink* record, JsonEvents& events) : record_(record), events_(events) {}
  void Write(const seams::ProductionRow& row) override {
    if (!record_) {
      events_.Result(row, {});
      return;
    }
    // The row comes in as const, so a copy takes the fresh key. The event and the stored row carry
    // the same key, which lets a reader of the events find the row later.
    seams::ProductionRow keyed = row;
    keyed.Uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    events_.Result(keyed, keyed.Uid);
    record_->Write(keyed);
  }
  // With no record there is nothing that could refuse rows, so the answer is true.
  bool Keeps(std::string& why) override { return !record_ || record_->Keeps(why); }

 private:
  seams::RecordSink* record_;
  JsonEvents& events_;
};

}  // namespace

RecordKeeping::RecordKeeping(session::Session& s, const records::RecordTarget& target,
                             const std::string& note, Printer& out, JsonEvents* events)
    : s_(s), out_(out) {
  s.Rec.Station = QSysInfo::machineHostName().toStdString();
  // With records off there is no writer and no claim store. A sink is attached only when events
  // are wanted, and then it just tells the results.
  if (target.off) {
    session::AddInfoLine(s, records::text::RecordsOff().toStdString(), session::LineKind::Warning);
    if (events) {
      reporting_ = std::make_unique<ReportingSink>(nullptr, *events);
      s.Rec.Sink = reporting_.get();
    }
    return;
  }
  records::WriterOptions o;
  o.target = target;
  writer_ = std::make_unique<records::RecordWriter>(o);
  // Told on the event loop's thread, between the program's own lines.
  QObject::connect(writer_.get(), &records::RecordWriter::Message, QCoreApplication::instance(),
                   [this](const QString& text) {
                     session::AddInfoLine(s_, text.toStdString());
                     out_.Log(s_.Log);
                   });
  s.Rec.Sink = writer_.get();
  if (events) {
    // Wraps the writer and takes its place as the session's sink, so each row passes through the
    // events first and then reaches the writer.
    reporting_ = std::make_unique<ReportingSink>(writer_.get(), *events);
    s.Rec.Sink = reporting_.get();
  }
  claims_ = std::make_unique<records::ClaimStore>(target);
  s.Rec.Claims = claims_.get();
  // The product the window or an earlier run kept; `set ProductEdit` changes it.
  s.Ctl.ProductEdit.Text = records::KeptProduct(records::ProgramSettings());
  writer_->Start();
  if (!note.empty()) session::AddInfoLine(s, note);
}

bool RecordKeeping::Keeps(std::string& why) {
  // Without a writer (records off) the run may go ahead; otherwise the writer decides and fills in
  // the reason.
  if (!writer_ || writer_->Keeps(why)) return true;
  // What the writer told of it goes out before the refusal.
  QCoreApplication::sendPostedEvents(QCoreApplication::instance());
  return false;
}

bool RecordKeeping::Finish() {
  // The destructor calls this too, so a second call only repeats the first answer.
  if (finished_) return kept_;
  finished_ = true;
  if (!writer_) {
    // The sink may be the reporting one owned by this object, so the session must let go of it
    // before it is destroyed.
    s_.Rec.Sink = nullptr;
    out_.Log(s_.Log);
    return kept_;
  }
  // Done while the sink is still attached, since the rows of unfinished operations go out through
  // it. Detaching comes next, so the session cannot hand a row to a writer that has stopped.
  session::CloseOpenRecords(s_);
  s_.Rec.Sink = nullptr;
  s_.Rec.Claims = nullptr;
  {
    // The block ends the settings object here, and QSettings writes pending changes when it is
    // destroyed.
    QSettings settings = records::ProgramSettings();
    records::KeepProduct(settings, s_.Ctl.ProductEdit.Text);
  }
  // Stop comes before the two counts below, so that they show what is left after the writer's last
  // pass.
  writer_->Stop();
  // What the writer told on its last pass is still queued for this thread.
  QCoreApplication::sendPostedEvents(QCoreApplication::instance());
  if (const int64_t waiting = writer_->Waiting(); waiting > 0) {
    session::AddInfoLine(s_, records::text::Waiting(waiting).toStdString());
  }
  out_.Log(s_.Log);
  // Rows that wait for the line's database are only mentioned in the log, but rows held in memory
  // alone are lost with the process. So 3 waiting and 0 in memory still returns true, while 1 in
  // memory returns false.
  if (const int64_t lost = writer_->InMemory(); lost > 0) {
    kept_ = false;
    out_.Reason(records::text::Lost(lost).toStdString());
  }
  return kept_;
}

}  // namespace nx::cli
