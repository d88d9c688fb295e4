// The production record off the window: what one row costs the thread of the core (the
// row built at an operation's end and queued), and how fast the writer stores rows in
// SQLite. Peers: a log line (what every operation's end already costs), and the same rows
// inserted one transaction each, as a writer without batches would.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <thread>

#include "records/record_db.h"
#include "records/record_writer.h"
#include "session/log_lines.h"
#include "session/production_record.h"
#include "support/fakes.h"

using namespace nx;

namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "records_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// A session on fakes with a chip, a data source and a unit on each channel.
struct Core {
  nxtest::Harness h;
  session::Session& s = h.s;
  Core() {
    s.Chip.ChipName = "W25Q64JVSSIQ";
    s.Chip.ChipFamily = 3;
    s.Chip.ChipFullSize = 8 << 20;
    s.Rec.Station = "line3-station7";
    s.Rec.DataSource = "firmware_v2.13_release.hex";
    for (int n = 0; n < 2; ++n) {
      s.Rec.Ch[n].Port = n == 0 ? "/dev/ttyUSB0" : "/dev/ttyUSB1";
      s.Rec.Ch[n].Programmer = "VarnixNX-Plus V3.05";
    }
  }
  void OneOperation() {
    session::BeginRecord(s, 0, seams::Operation::Auto);
    session::EndRecord(s, 0, false, "操作成功！");
  }
};

seams::ProductionRow SampleRow() {
  Core c;
  nxtest::FakeRecordSink sink;
  c.s.Rec.Sink = &sink;
  c.OneOperation();
  return sink.rows[0];
}

// The row of one operation, built and queued on the calling thread while the writer
// stores rows on its own. Fixed iterations keep the queue within memory.
void BM_RowCostOnCoreThread(benchmark::State& state) {
  App();
  QTemporaryDir dir;
  records::WriterOptions o;
  o.target.local_path = (dir.path() + "/ProductionRecords.db").toStdString();
  records::RecordWriter writer(o);
  writer.Start();
  Core c;
  c.s.Rec.Sink = &writer;
  for (auto _ : state) c.OneOperation();
  writer.WaitIdle(600000);  // after the timed loop
}
BENCHMARK(BM_RowCostOnCoreThread)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Peer: the log line every operation's end writes anyway.
void BM_LogLinePeer(benchmark::State& state) {
  Core c;
  for (auto _ : state) {
    session::AddChannelLine(c.s, 0, "操作成功！");
    if (c.s.Log.Lines().size() > 10000) c.s.Log.Clear();
  }
}
BENCHMARK(BM_LogLinePeer)->Unit(benchmark::kMicrosecond);

// Rows handed over in a burst, until the file holds them all: rows per second.
void BM_WriterBurstToSqlite(benchmark::State& state) {
  App();
  const auto row = SampleRow();
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    records::WriterOptions o;
    o.target.local_path = (dir.path() + "/ProductionRecords.db").toStdString();
    auto writer = std::make_unique<records::RecordWriter>(o);
    writer->Start();
    writer->WaitIdle(10000);
    state.ResumeTiming();
    for (int i = 0; i < rows; ++i) writer->Write(row);
    writer->WaitIdle(600000);
  }
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriterBurstToSqlite)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 rows a second for three seconds, handed over as a line of stations would: the
// largest number of rows that waited shows whether the writer keeps up.
void BM_WriterPaced1000PerSecond(benchmark::State& state) {
  App();
  const auto row = SampleRow();
  for (auto _ : state) {
    QTemporaryDir dir;
    records::WriterOptions o;
    o.target.local_path = (dir.path() + "/ProductionRecords.db").toStdString();
    records::RecordWriter writer(o);
    writer.Start();
    writer.WaitIdle(10000);
    int64_t most = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3000; ++i) {
      std::this_thread::sleep_until(start + std::chrono::microseconds(1000 * i));
      writer.Write(row);
      most = std::max(most, writer.Waiting());
    }
    writer.WaitIdle(600000);
    state.counters["most_waiting"] = static_cast<double>(most);
  }
}
BENCHMARK(BM_WriterPaced1000PerSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: the same rows, each in a transaction of its own.
void BM_OneTransactionPerRowPeer(benchmark::State& state) {
  App();
  const auto row = SampleRow();
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    records::RecordDb db("bench-peer");
    std::string error;
    db.OpenLocal(dir.path() + "/peer.db", error);
    state.ResumeTiming();
    for (int i = 0; i < rows; ++i) {
      db.Insert({records::ToStored(row, QString("peer-%1").arg(i))}, error);
    }
  }
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneTransactionPerRowPeer)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
