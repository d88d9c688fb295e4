/*
 * Runs nxsim as a child process, learns from its standard output where each unit is served, and
 * later steers it by signals. The constructor blocks while it collects the paths, and the
 * destructor kills a child still running.
 */
#include "sim_process.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace nxtest {

const char* NxsimPath() {
  return NXSIM_PATH;
}

SimProcess::SimProcess(const QStringList& args) {
  process_.setProgram(NxsimPath());
  process_.setArguments(args);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start();
  if (!process_.waitForStarted(5000)) return;
  const int units = args.contains("--units") ? args[args.indexOf("--units") + 1].toInt() : 1;
  while (static_cast<int>(ports_.size()) < units) {
    // The 5 s limit covers each wait for output, not the whole start.
    if (!process_.canReadLine() && !process_.waitForReadyRead(5000)) return;
    while (process_.canReadLine()) {
      const QString line = QString::fromUtf8(process_.readLine()).trimmed();
      // In "unit 2: /dev/pts/5" the colon is at 6, so the path starts at 8.
      const auto colon = line.indexOf(": ");
      if (line.startsWith("unit ") && colon > 0)
        ports_.push_back(line.mid(colon + 2).toStdString());
    }
  }
}

bool SimProcess::DumpNow(const std::vector<std::string>& files, int ms) {
  std::error_code ec;
  // A file left from an earlier dump would end the wait below at once.
  for (const auto& f : files) std::filesystem::remove(f, ec);
  if (!Running() || kill(static_cast<pid_t>(Pid()), SIGUSR2) != 0) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    bool all = true;
    for (const auto& f : files) all = all && std::filesystem::exists(f, ec);
    if (all) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void SimProcess::Kill() {
  process_.kill();
  process_.waitForFinished(2000);
}

// Unlike Kill(), this sends SIGTERM, which nxsim can catch to write its dumps before it exits.
void SimProcess::Terminate() {
  process_.terminate();
  process_.waitForFinished(2000);
}

SimProcess::~SimProcess() {
  if (process_.state() != QProcess::NotRunning) Kill();
}

}  // namespace nxtest
