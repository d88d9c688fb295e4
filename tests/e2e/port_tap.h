// A pseudo-terminal put between the program and a unit's port: bytes pass both ways
// unchanged, and those the program sends are counted.
#pragma once

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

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
  // The program's bytes arrive in the order it wrote them: once `fence`, written by the
  // program after anything else, has arrived, everything sent before it is counted. The
  // fence is neither counted nor passed on to the unit.
  void AwaitFence(std::vector<uint8_t> fence);
  bool FenceArrived() const { return fence_.empty(); }
  // Bytes the unit has sent to the program.
  size_t Returned() const { return returned_; }
  // The program has read everything passed to it so far.
  bool AllTaken() const;

 private:
  void Pass(int from, int to, bool from_program);

  int master_ = -1;
  int keep_open_ = -1;  // the program's side held open, so the master never reads EIO
  int unit_ = -1;
  std::string path_;
  size_t sent_ = 0;
  size_t returned_ = 0;
  std::vector<uint8_t> fence_;
  std::vector<uint8_t> held_;  // the program's bytes while the fence is awaited
};

}  // namespace nxtest
