// A pseudo-terminal put between the program and a unit's port: bytes pass both ways
// unchanged, and those the program sends are counted.
#pragma once

#include <QObject>
#include <string>

class QSocketNotifier;

namespace nxtest {

class PortTap : public QObject {
 public:
  explicit PortTap(const std::string& unit_port);
  ~PortTap() override;
  bool ok() const { return master_ >= 0 && unit_ >= 0; }
  // The port the program opens.
  const std::string& Path() const { return path_; }
  // Bytes the program has sent since the last Reset.
  size_t Sent() const { return sent_; }
  void Reset() { sent_ = 0; }

 private:
  void Pass(int from, int to, bool count);

  int master_ = -1;
  int keep_open_ = -1;  // the program's side held open, so the master never reads EIO
  int unit_ = -1;
  std::string path_;
  size_t sent_ = 0;
};

}  // namespace nxtest
