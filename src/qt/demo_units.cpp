#include "qt/demo_units.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>

#include "qt/demo_firmware.h"

namespace nx::qt {

namespace {

QString FindSimulator(const QString& program_dir) {
  const QString env = qEnvironmentVariable("NXSIM");
  if (!env.isEmpty()) return env;
  // Beside nxprog when installed, in the build tree's sim folder when built here.
  for (const QString& rel : {QString("nxsim"), QString("../../sim/nxsim")}) {
    QFileInfo f(QDir(program_dir).filePath(rel));
    if (f.isExecutable() && f.isFile()) return f.absoluteFilePath();
  }
  return QStandardPaths::findExecutable("nxsim");
}

}  // namespace

bool DemoUnits::Start(const QString& program_dir, std::string& error) {
  const QString sim = FindSimulator(program_dir);
  if (sim.isEmpty()) {
    error = "nxsim not found (set NXSIM to its path)";
    return false;
  }
  ProvideDemoFirmware(sim);
  process_.setProgram(sim);
  process_.setArguments({"--units", "2", "--line-rate"});
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The units end with the program, even when it is killed: the kernel sends them
  // SIGTERM when this process dies. A parent gone before the request counts too.
  const pid_t parent = getpid();
  process_.setChildProcessModifier([parent] {
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
  });
  process_.start();
  if (!process_.waitForStarted(5000)) {
    error = (sim + ": " + process_.errorString()).toStdString();
    return false;
  }
  // Each unit prints "unit N: PATH" once its port exists.
  while (ports_.size() < 2) {
    if (!process_.canReadLine() && !process_.waitForReadyRead(5000)) {
      error = (sim + " printed no port paths").toStdString();
      return false;
    }
    while (process_.canReadLine() && ports_.size() < 2) {
      const QString line = QString::fromUtf8(process_.readLine()).trimmed();
      const auto colon = line.indexOf(": ");
      if (line.startsWith("unit ") && colon > 0)
        ports_.push_back(line.mid(colon + 2).toStdString());
    }
  }
  return true;
}

DemoUnits::~DemoUnits() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(2000)) process_.kill();
}

}  // namespace nx::qt
