// The record sink of a running program: rows are queued on the caller's thread and
// written by a thread of their own, first into the local SQLite file, then (for a line)
// forwarded to PostgreSQL in order and exactly once, however long it is away.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "records/connection.h"
#include "seams/record_sink.h"

namespace nx::records {

struct WriterOptions {
  RecordTarget target;
  int retry_ms = 2000;                 // a database that failed is tried again after this
  int64_t max_local_bytes = 0;         // > 0: the local file is full beyond this size
  size_t max_rows_in_memory = 100000;  // rows no database took; the oldest give way
};

class RecordWriter : public QObject, public seams::RecordSink {
  Q_OBJECT
 public:
  explicit RecordWriter(WriterOptions options, QObject* parent = nullptr);
  // Stores what it can (one last attempt), then stops.
  ~RecordWriter() override;
  // The same, earlier: Waiting() then tells what no database took. Rows written after it
  // wait in memory and are lost with the writer.
  void Stop();

  // Starts the writer thread; its first pass opens the databases and may tell a failure at
  // once, so connect the signals first. Rows written before are kept. Returns once the
  // local record was tried, so that Keeps tells from the start.
  void Start();

  // Costs the caller one queue push.
  void Write(const seams::ProductionRow& row) override;
  // The record's state as the writer last found it. While it fails, the writer tries it
  // again at once and the answer waits for that try (a moment for a local file).
  bool Keeps(std::string& why) override;
  // Rows not yet where they are going: queued, held in memory, or spooled for the line.
  int64_t Waiting() const { return queued_.load() + held_.load(); }
  // Of those, the rows that no file holds: after Stop, rows that were lost.
  int64_t InMemory() const { return queued_.load() + in_memory_.load(); }
  // Until nothing waits, or `ms` passed; true when nothing waits.
  bool WaitIdle(int ms);

 signals:
  // A database began or stopped working: one line for the information log, never per row.
  void Message(const QString& text);
  void WaitingChanged(qint64 rows);

 private:
  void Run();

  WriterOptions options_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::condition_variable idle_cv_;
  std::vector<seams::ProductionRow> queue_;
  bool stop_ = false;
  std::atomic<int64_t> queued_{0};
  std::atomic<int64_t> held_{0};
  std::atomic<int64_t> in_memory_{0};
  // The local record's state after the last try, and the tries made so far (under mu_).
  bool kept_ = true;
  std::string why_;
  int64_t tries_ = 0;
  bool try_now_ = false;
  std::thread thread_;
};

}  // namespace nx::records
