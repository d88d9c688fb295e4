// `nxprog --demo` ends with its nxsim units: on SIGTERM through the window's close path,
// on SIGKILL because the kernel ends the units with their parent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <vector>

#include "port_tap.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "until.h"

namespace {

QByteArray ProcFile(qint64 pid, const char* name) {
  QFile f(QString("/proc/%1/%2").arg(pid).arg(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "pid (comm) state ppid ..."; comm may hold blanks, so split after the last ')'.
bool StatOf(qint64 pid, QByteArray& comm, char& state, qint64& ppid) {
  const QByteArray stat = ProcFile(pid, "stat");
  const auto open = stat.indexOf('('), close = stat.lastIndexOf(')');
  if (open < 0 || close < open) return false;
  comm = stat.mid(open + 1, close - open - 1);
  const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
  if (rest.size() < 2) return false;
  state = rest[0].isEmpty() ? '?' : rest[0][0];
  ppid = rest[1].toLongLong();
  return true;
}

// The nxsim processes whose parent is `parent` (not every nxsim: tests run in parallel).
std::vector<qint64> SimChildren(qint64 parent) {
  std::vector<qint64> out;
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    QByteArray comm;
    char state = 0;
    qint64 ppid = 0;
    if (number && StatOf(pid, comm, state, ppid) && ppid == parent && comm == "nxsim")
      out.push_back(pid);
  }
  return out;
}

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool Ended(qint64 pid) {
  QByteArray comm;
  char state = 0;
  qint64 ppid = 0;
  return !StatOf(pid, comm, state, ppid) || comm != "nxsim" || state == 'Z' || state == 'X';
}

// SIGTERM is caught once the program's window is built.
bool CatchesSigterm(qint64 pid) {
  for (const QByteArray& line : ProcFile(pid, "status").split('\n')) {
    if (line.startsWith("SigCgt:")) {
      bool ok = false;
      const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
      return ok && (mask & (1ull << (SIGTERM - 1))) != 0;
    }
  }
  return false;
}

TEST(ExitEndToEnd, TheDemoUnitsNeverOutliveTheProgram) {
  for (int signo : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signo == SIGTERM ? "SIGTERM" : "SIGKILL");
    nxtest::TempDir dir;
    QProcess prog;
    prog.setWorkingDirectory(QString::fromStdString(dir.path()));
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("NXSIM", nxtest::NxsimPath());
    prog.setProcessEnvironment(env);
    prog.setProcessChannelMode(QProcess::ForwardedChannels);
    prog.start(nxtest::NxprogPath(), {"--demo"});
    ASSERT_TRUE(prog.waitForStarted(5000));
    const qint64 pid = prog.processId();
    std::vector<qint64> units;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          units = SimChildren(pid);
          return !units.empty();
        },
        20000))
        << "nxprog --demo did not start its units";
    EXPECT_TRUE(QTest::qWaitFor([&] { return CatchesSigterm(pid); }, 10000))
        << "nxprog does not catch SIGTERM";
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), signo), 0);
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(prog.waitForFinished(5000));
    if (signo == SIGTERM) {
      // The event loop returned: the window closed through its close path.
      EXPECT_EQ(prog.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(prog.exitCode(), 128 + SIGTERM);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (qint64 u : units) {
            if (!Ended(u)) return false;
          }
          return true;
        },
        static_cast<int>(std::max<qint64>(0, 1000 - since.elapsed()))))
        << "an nxsim unit outlived nxprog by more than a second";
    for (qint64 u : units) {
      if (!Ended(u)) ::kill(static_cast<pid_t>(u), SIGKILL);
    }
  }
}

// A signal ends the run through the same close path as the operator: the information log
// still becomes a log file.
TEST(ExitEndToEnd, SigtermStillWritesTheLogFile) {
  nxtest::SimProcess sim({"--units", "2"});
  ASSERT_EQ(sim.Ports().size(), 2u);
  // Between the program and the units: the taps see when it has taken their answers.
  nxtest::PortTap tap1(sim.Ports()[0]), tap2(sim.Ports()[1]);
  ASSERT_TRUE(tap1.ok() && tap2.ok());
  nxtest::TempDir dir;
  QProcess prog;
  prog.setWorkingDirectory(QString::fromStdString(dir.path()));
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  prog.setProcessEnvironment(env);
  prog.setProcessChannelMode(QProcess::ForwardedChannels);
  // No firmware image here: its line, the greeting, the searches and both identifications
  // make more than the six lines a log file needs.
  prog.start(nxtest::NxprogPath(), {"--port", QString::fromStdString(tap1.Path()), "--port",
                                    QString::fromStdString(tap2.Path())});
  ASSERT_TRUE(prog.waitForStarted(5000));
  const qint64 pid = prog.processId();
  ASSERT_TRUE(nxtest::Until([&] { return CatchesSigterm(pid); }, 20000));
  // The program reads a reply and logs it in one go: both identifications are in the log.
  ASSERT_TRUE(nxtest::Until(
      [&] {
        return tap1.Returned() > 0 && tap2.Returned() > 0 && tap1.AllTaken() && tap2.AllTaken();
      },
      20000));
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
  ASSERT_TRUE(prog.waitForFinished(5000));
  const QDir logs(QString::fromStdString(dir.path() + "/Log"));
  const QStringList files = logs.entryList({"NX_*.log"}, QDir::Files);
  ASSERT_EQ(files.size(), 1) << "no log file written at the signal";
  QFile f(logs.filePath(files[0]));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.contains("Hello VarnixNX-Plus User!"));
  EXPECT_TRUE(text.contains("VarnixNX-Plus V3.05"));
}

}  // namespace
