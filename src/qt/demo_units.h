// Demo mode: two programmer units in software, started beside the program.
#pragma once

#include <QProcess>
#include <QString>
#include <string>
#include <vector>

namespace nx::qt {

class DemoUnits {
 public:
  ~DemoUnits();
  // Starts nxsim with two units; false with `error` set when it could not.
  bool Start(const QString& program_dir, std::string& error);
  const std::vector<std::string>& Ports() const { return ports_; }

 private:
  QProcess process_;
  std::vector<std::string> ports_;
};

}  // namespace nx::qt
