// The production record while a station writes it and other programs read it: nxcli
// records, the sqlite3 tool and the record window of a second program, between and during
// operations, then the writer killed. Every finished operation's row must be in the file,
// and the write-ahead log must never be removed under the writer.
//
// The station is this test program started again with --station (see RunStation): a
// window with real ports that takes its orders on standard input, so it can be killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QSocketNotifier>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli_process.h"
#include "gui/record_form.h"
#include "gui/shell.h"
#include "records/connection.h"
#include "records/record_writer.h"
#include "sim_process.h"
#include "station.h"
#include "support/chains.h"
#include "support/temp_dir.h"
#include "until.h"

namespace nxtest {

namespace {

int Lines(nx::session::Session& s, const std::string& text) {
  int n = 0;
  for (const auto& line : s.Log.Lines()) n += line.find(text) != std::string::npos;
  return n;
}

// The load dialog opened with the tool button in the working folder, left open until every
// file it lists has its type, then cancelled: as an operator browsing the folder.
bool BrowseWorkingFolder(QWidget& window) {
  bool listed = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (auto* top : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(top);
      if (!dialog || !dialog->isVisible()) continue;
      poll.stop();
      dialog->setNameFilter("*");
      dialog->setDirectory(QDir::currentPath());
      auto* model = dialog->findChild<QFileSystemModel*>();
      listed = model && Until(
                            [&] {
                              const QModelIndex dir = model->index(QDir::currentPath());
                              const int rows = model->rowCount(dir);
                              int typed = 0;
                              for (int r = 0; r < rows; ++r) {
                                typed += !model->index(r, 2, dir).data().toString().isEmpty();
                              }
                              return rows >= 3 && typed == rows;
                            },
                            5000);
      dialog->reject();
    }
  });
  poll.start(10);
  QTest::mouseClick(window.findChild<QToolButton*>("SpdBtnOpen"), Qt::LeftButton);
  return listed;
}

}  // namespace

int RunStation(int argc, char** argv) {
  std::vector<std::string> ports(argv + 2, argv + argc);
  nx::gui::ShellOptions options{ports};
  if (const char* line = std::getenv("NX_STATION_LINE")) {
    nx::records::PgConnection c;
    std::string error;
    if (!nx::records::ParseConnectionString(line, c, error)) return 3;
    options.records.line = c;
  }
  nx::gui::Shell shell(options);
  auto& s = shell.Session();
  shell.MainWindow().show();
  if (!Until([&] { return s.Ch[0].Connected && s.Ch[1].Connected; }, 10000)) return 4;
  ChooseChip(s, "W25x05xx");
  LoadPattern(s, 64 * 1024, 3);
  auto* writer = dynamic_cast<nx::records::RecordWriter*>(s.Rec.Sink);

  int autos = 0;
  QSocketNotifier orders(STDIN_FILENO, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&orders, &QSocketNotifier::activated, [&] {
    char buf[256];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      orders.setEnabled(false);
      return;
    }
    pending.append(buf, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string order = pending.substr(0, end);
      pending.erase(0, end + 1);
      std::string answer = "failed";
      if (order == "auto") {
        ++autos;
        QTest::mouseClick(shell.MainWindow().findChild<QToolButton*>("SpdBtnAutoP"),
                          Qt::LeftButton);
        const bool ended = Until(
            [&] {
              return Lines(s, "C1: 操作成功！") == autos && Lines(s, "C2: 操作成功！") == autos;
            },
            20000);
        // Finished means stored: the writer has nothing left to hand to the file (rows
        // for a line that is away stay counted as waiting; the test reads those itself).
        const bool line = std::getenv("NX_STATION_LINE") != nullptr;
        if (ended && writer && (line || writer->WaitIdle(10000))) answer = "done";
      } else if (order == "browse") {
        if (BrowseWorkingFolder(shell.MainWindow())) answer = "done";
      }
      std::printf("%s %s\n", order.c_str(), answer.c_str());
      std::fflush(stdout);
    }
  });
  return QApplication::exec();
}

namespace {

class RecordReaders : public Cli {
 protected:
  void StartStation(const std::vector<std::string>& ports, const QString& line = {}) {
    station_.setProgram(QCoreApplication::applicationFilePath());
    QStringList args{"--station"};
    for (const auto& p : ports) args << QString::fromStdString(p);
    station_.setArguments(args);
    station_.setWorkingDirectory(QString::fromStdString(dir_.path()));
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(Path("config")));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!line.isEmpty()) env.insert("NX_STATION_LINE", line);
    station_.setProcessEnvironment(env);
    station_.setProcessChannelMode(QProcess::SeparateChannels);
    station_.start();
    ASSERT_TRUE(station_.waitForStarted(5000));
  }
  // Sends an order and waits for its answer line.
  std::string Order(const std::string& order, int ms = 30000) {
    station_.write((order + "\n").c_str());
    QElapsedTimer t;
    t.start();
    while (!station_.canReadLine() && t.elapsed() < ms) station_.waitForReadyRead(100);
    return station_.readLine().trimmed().toStdString();
  }
  void KillStation() {
    ::kill(static_cast<pid_t>(station_.processId()), SIGKILL);
    station_.waitForFinished(5000);
  }
  // The number of rows, read by the sqlite3 tool in a process of its own.
  int SqliteCount() {
    // The tool would make an empty file where none is yet.
    if (!QFile::exists(QString::fromStdString(Path(kLocal)))) return 0;
    QProcess p;
    // Waits for a writer's transaction, as every reader of a busy record must.
    p.start("sqlite3",
            {"-cmd", ".timeout 5000", QString::fromStdString(Path(kLocal)),
             "SELECT COUNT(*) FROM production_rows WHERE operation = 'auto' AND result = 'OK'"});
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
      const std::string err = p.readAllStandardError().toStdString();
      // A writer that has made the file but not yet its tables.
      if (err.find("no such table") != std::string::npos) return 0;
      ADD_FAILURE() << "sqlite3: " << err;
      return -1;
    }
    return p.readAllStandardOutput().trimmed().toInt();
  }
  // The successful Auto rows nxcli records prints from the local file.
  int CliCount() {
    const Result r = Run({"--records", "local", "records"});
    EXPECT_EQ(r.status, 0) << r.err;
    int rows = 0;
    for (size_t at = 0; (at = r.out.find("\tauto\tOK\t", at)) != std::string::npos; ++at) ++rows;
    return rows;
  }
  bool WalPresent() {
    struct stat st {};
    return stat(Path(std::string(kLocal) + "-wal").c_str(), &st) == 0;
  }
  // Every reader in turn, each from a process other than the station's; all must agree.
  void ReadersSee(int rows, nx::gui::Shell* second = nullptr) {
    EXPECT_EQ(SqliteCount(), rows);
    EXPECT_EQ(CliCount(), rows);
    if (second) {
      second->MainWindow().Action("ProductionRecords1")->trigger();
      auto* form = second->MainWindow().findChild<nx::gui::TRecordForm*>("RecordForm");
      ASSERT_NE(form, nullptr);
      form->Reload();
      EXPECT_EQ(form->Model()->rowCount(), rows);
      form->close();
    }
    EXPECT_TRUE(WalPresent()) << "the write-ahead log was removed while the station runs";
  }

  static constexpr const char* kLocal = "ProductionRecords.db";
  QProcess station_;
};

// The operator browses the working folder with the load dialog between two Auto runs while
// others read the record; the station is then killed as a power cut would end it.
TEST_F(RecordReaders, EveryFinishedRowOfAStationSurvivesReadersAndAKill) {
  auto sim = TwoUnits();
  ASSERT_EQ(sim->Ports().size(), 2u);
  StartStation(sim->Ports());
  ASSERT_EQ(Order("auto"), "auto done");
  ReadersSee(2);
  ASSERT_EQ(Order("browse"), "browse done");
  {
    // The record window of a second program keeping its rows in the same file; its own
    // log and settings stay in a folder of their own.
    const QString old_dir = QDir::currentPath();
    QDir().mkpath(QString::fromStdString(Path("second")));
    QDir::setCurrent(QString::fromStdString(Path("second")));
    nx::gui::ShellOptions options{{Path("no-such-port")}};
    options.records.local_path = Path(kLocal);
    {
      nx::gui::Shell second(options);
      second.MainWindow().show();
      ReadersSee(2, &second);
      for (auto* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QMessageBox")) top->close();
      }
      second.MainWindow().close();
    }
    QDir::setCurrent(old_dir);
    EXPECT_TRUE(WalPresent()) << "the second program's exit removed the write-ahead log";
  }
  ASSERT_EQ(Order("auto"), "auto done");
  ReadersSee(4);
  ASSERT_EQ(Order("browse"), "browse done");
  ASSERT_EQ(Order("auto"), "auto done");
  KillStation();
  EXPECT_EQ(SqliteCount(), 6);
  EXPECT_EQ(CliCount(), 6);
}

// Rows waiting in the local file for a line's database that cannot be reached are the
// same rows: the readers and the kill leave every one of them for the forwarding.
TEST_F(RecordReaders, RowsSpooledForTheLineSurviveReadersAndAKill) {
  auto sim = TwoUnits();
  ASSERT_EQ(sim->Ports().size(), 2u);
  // Nothing listens on port 1: the line stays away for the whole run.
  StartStation(sim->Ports(), "host=127.0.0.1 port=1 dbname=production user=station");
  ASSERT_EQ(Order("auto"), "auto done");
  ASSERT_TRUE(Until([&] { return SqliteCount() == 2; }, 10000));
  ASSERT_EQ(Order("browse"), "browse done");
  ReadersSee(2);
  ASSERT_EQ(Order("auto"), "auto done");
  ASSERT_TRUE(Until([&] { return SqliteCount() == 4; }, 10000));
  ReadersSee(4);
  KillStation();
  EXPECT_EQ(SqliteCount(), 4);
}

// nxcli as the writer, read by others while it runs and killed after its second Auto.
TEST_F(RecordReaders, RowsOfARunningNxcliSurviveReadersAndAKill) {
  auto sim = TwoUnits({"--line-rate"});
  ASSERT_EQ(sim->Ports().size(), 2u);
  WriteFile("image.bin", Random(64 * 1024, 5));
  Start(PortArgs(sim->Ports()) +
        QStringList{"chip", "W25x05xx", "load", "image.bin", "auto", "auto", "auto", "auto"});
  bool wal_always = true;
  int seen = 0;
  const bool two_runs = Until(
      [&] {
        seen = SqliteCount();
        if (seen > 0) wal_always = wal_always && WalPresent();
        return seen >= 4;
      },
      60000);
  ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
  process_.waitForFinished(5000);
  ASSERT_TRUE(two_runs) << seen << " rows";
  EXPECT_TRUE(wal_always) << "the write-ahead log was removed while nxcli ran";
  EXPECT_GE(SqliteCount(), seen);
}

// A data file or export that names the record is refused, and the record stays whole.
TEST_F(RecordReaders, NxcliRefusesTheRecordAsADataFile) {
  auto sim = TwoUnits();
  ASSERT_EQ(sim->Ports().size(), 2u);
  WriteFile("image.bin", Random(64 * 1024, 5));
  const Result r = Run(PortArgs(sim->Ports()) + QStringList{"chip", "W25x05xx", "load", "image.bin",
                                                            "auto", "load", kLocal});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(Holds(r.err, "the production record, which this program holds open")) << r.err;
  EXPECT_EQ(SqliteCount(), 2);
  const Result csv = Run({"records", "--csv", kLocal});
  EXPECT_EQ(csv.status, 3);
  EXPECT_TRUE(Holds(csv.err, "the production record")) << csv.err;
  EXPECT_EQ(SqliteCount(), 2);
}

}  // namespace

}  // namespace nxtest
