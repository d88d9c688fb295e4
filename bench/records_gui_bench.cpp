// The record window on 1,000,000 rows (offscreen platform): opened from File > 生产记录
// until its first page and yields are painted, and filtered by chip. Peer: Qt's stock
// QSqlQueryModel under a QTableView on the same file, sorted the same way.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "gui/record_form.h"
#include "gui/shell.h"
#include "records/record_db.h"
#include "session/production_record.h"

using namespace nx;

namespace {

// Measures how long a record window takes to show rows from a large SQLite file, against a plain
// Qt model and view reading the same file. The file is generated on first need and reused, and one
// lazily built application and shell serve each benchmark here. Opening and filtering drive the
// shell's real widgets, found by object name, and force a repaint so that painting falls inside
// the timed region. The form is deleted after use, so the next opening starts without it.
constexpr int kRows = 1000000;
constexpr int kChips = 40;

// Pads to two digits, so 7 gives CHIP-07. The peer's WHERE clause spells that name out and must
// keep matching this format.
QString ChipName(int i) {
  return QString("CHIP-%1").arg(i, 2, 10, QChar('0'));
}

// A million rows over a year, 40 chip types, 4 stations, 3 % NG; made once and kept in
// $TMPDIR for later runs.
QString MillionRowFile() {
  // Existence is the only check on a kept file, so a change to the generated rows under the same
  // schema version needs the old file deleted by hand.
  const QString path =
      QDir::tempPath() + QString("/nx_records_1m_v%1.db").arg(records::kSchemaVersion);
  if (QFileInfo::exists(path)) return path;
  records::RecordDb db("bench-fill");
  std::string error;
  // Filled under a temporary name and renamed once closed, so an interrupted fill is not taken for
  // a finished file.
  if (!db.OpenLocal(path + ".part", error)) qFatal("%s", error.c_str());
  // The fixed seed gives the same rows on each fill; adding or reordering draws changes the data.
  std::mt19937 rng(7);
  const int64_t start = 1765000000000;  // December 2025
  std::vector<records::StoredRow> batch;
  for (int i = 0; i < kRows; ++i) {
    seams::ProductionRow r;
    // Steps of 31,536 ms times 1,000,000 rows make 365 days. The jitter stays below 1,000 ms, less
    // than a step, so times rise strictly with i.
    r.TimeUtc = session::UtcIsoTime(start + int64_t{i} * 31536 + rng() % 1000);
    r.Station = "station-" + std::to_string(rng() % 4 + 1);
    r.Channel = static_cast<int>(rng() % 2) + 1;
    r.Port = r.Channel == 1 ? "/dev/ttyUSB0" : "/dev/ttyUSB1";
    r.Programmer = "VarnixNX-Plus V3.05";
    r.Chip = ChipName(static_cast<int>(rng() % kChips)).toStdString();
    r.Family = 3;
    r.Op = seams::Operation::Auto;
    r.Ok = rng() % 100 >= 3;
    r.ResultCode = r.Ok ? 0 : 0x34;
    r.Message = r.Ok ? "操作成功！" : "芯片校验和不正确！";
    r.DataSource = "firmware.hex";
    r.DataSum = 0x1a2b;
    r.DataCheck = 0x3c4d;
    r.SerialNumber = static_cast<uint32_t>(i);
    r.Bytes = 8 << 20;
    r.DurationMs = 9000 + rng() % 2000;
    batch.push_back(records::ToStored(r, QString("bench-%1").arg(i)));
    // 1,000,000 rows make exactly 50 batches. Nothing is flushed after the loop, so kRows must
    // stay a multiple of 20,000.
    if (batch.size() == 20000) {
      if (!db.Insert(batch, error)) qFatal("%s", error.c_str());
      batch.clear();
    }
  }
  db.Close();
  QFile::rename(path + ".part", path);
  return path;
}

struct Shown {
  // QApplication keeps referring to argc and argv, so they are members declared before it and
  // outlive it. Reverse destruction also takes the shell down before the application.
  int argc = 1;
  char name[8] = "nxbench";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  QTemporaryDir dir;
  QString file;
  std::unique_ptr<gui::Shell> shell;

  Shown() {
    // Qt reads the platform when the application is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
    file = MillionRowFile();
    QDir::setCurrent(dir.path());
    gui::ShellOptions options;
    options.records.local_path = file.toStdString();
    shell = std::make_unique<gui::Shell>(options);
    shell->MainWindow().show();
    QApplication::processEvents();
    for (auto* w : QApplication::topLevelWidgets()) {
      if (w->inherits("QMessageBox")) w->close();
    }
    QApplication::processEvents();
  }
  gui::TRecordForm* Form() {
    return shell->MainWindow().findChild<gui::TRecordForm*>("RecordForm");
  }
  // repaint() paints at once instead of queuing an update, so the painting is finished on return.
  void Open() {
    shell->MainWindow().Action("ProductionRecords1")->trigger();
    QApplication::processEvents();
    Form()->findChild<QTableView*>("RecordTable")->viewport()->repaint();
  }
};

Shown& Get() {
  // Never destroyed: after main returns the window would outlive parts of Qt it reaches.
  static Shown& shown = *new Shown;
  return shown;
}

// From the menu entry to the first page painted, the window made anew each time.
void BM_OpenRecordWindowOn1MRows(benchmark::State& state) {
  auto& sh = Get();
  for (auto _ : state) {
    sh.Open();
    // The row check and the window's destruction stay out of the measured time.
    state.PauseTiming();
    if (sh.Form()->Model()->TotalRows() != kRows) state.SkipWithError("not every row counted");
    delete sh.Form();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenRecordWindowOn1MRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// A chip typed into the filter: count, first page, yields, painted.
void BM_FilterByChipOn1MRows(benchmark::State& state) {
  auto& sh = Get();
  sh.Open();
  auto* chip = sh.Form()->findChild<QComboBox*>("RecordChip");
  auto* table = sh.Form()->findChild<QTableView*>("RecordTable");
  int i = 0;
  for (auto _ : state) {
    // Each pass picks another chip, so the text really changes; after CHIP-39 it returns to
    // CHIP-00.
    chip->setEditText(ChipName(i++ % kChips));
    QApplication::processEvents();
    table->viewport()->repaint();
  }
  // Counts only the last chip filtered, about 25,000 rows of the million.
  state.counters["rows_of_chip"] = static_cast<double>(sh.Form()->Model()->TotalRows());
  chip->setEditText(QString());
  delete sh.Form();
}
BENCHMARK(BM_FilterByChipOn1MRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: QSqlQueryModel (fetches 256 rows at a time) under a QTableView, same order.
void BM_QSqlQueryModelPeer(benchmark::State& state) {
  auto& sh = Get();
  records::RecordDb db("bench-peer");
  std::string error;
  db.OpenLocal(sh.file, error);
  // Argument 0 reads all rows, 1 a single chip.
  const QString where = state.range(0) ? " WHERE chip = 'CHIP-07'" : "";
  for (auto _ : state) {
    QSqlQueryModel model;
    QTableView view;
    view.resize(860, 600);
    model.setQuery(
        "SELECT time_utc, station, channel, port, programmer, chip, family, operation, "
        "result, result_code, message, data_source, data_sum, data_check, serial_number, "
        "bytes, duration_ms, offline FROM production_rows" +
            where + " ORDER BY time_utc DESC, id DESC",
        db.Database());
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    view.viewport()->repaint();
  }
}
BENCHMARK(BM_QSqlQueryModelPeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
