// An nxsim process serving units on pseudo-terminals, for the duration of a test.
#pragma once

#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

namespace nxtest {

// The programs the tests start, as this build made them.
const char* NxsimPath();
const char* NxprogPath();  // end-to-end tests only
const char* NxcliPath();   // end-to-end tests only

class SimProcess {
 public:
  // Starts nxsim with the given options; Ports() then holds one path per unit.
  explicit SimProcess(const QStringList& args);
  ~SimProcess();
  bool ok() const { return ports_.size() > 0; }
  const std::vector<std::string>& Ports() const { return ports_; }
  void Kill();
  void Terminate();
  qint64 Pid() const { return process_.processId(); }
  bool Running() const { return process_.state() == QProcess::Running; }
  // Asks for the --dump files with SIGUSR2 and waits up to `ms` for each of `files`, removed
  // first, to appear: nxsim renames a file into place only once it is whole.
  bool DumpNow(const std::vector<std::string>& files, int ms = 5000);

 private:
  QProcess process_;
  std::vector<std::string> ports_;
};

}  // namespace nxtest
