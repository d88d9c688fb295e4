// The program as it runs (the shell's window, its QSerialPorts and timers) against nxsim
// units on pseudo-terminals, with no line rate; and, beside it, the same bytes sent over
// the same kind of ports with no program logic.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/sim_process.h"
#include "gui/shell.h"

namespace nxbench {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// One application for the whole run, on the offscreen platform.
QApplication& App();

class RecordingTap;

// nxsim units on pseudo-terminals: one process serving them all, or a process for each
// unit, as each programmer has a processor of its own.
class Units {
 public:
  Units(int units, bool process_each, const QString& dump_dir);
  ~Units();
  bool ok() const { return static_cast<int>(ports_.size()) == units_; }
  const std::vector<std::string>& Ports() const { return ports_; }
  // CPU time the nxsim processes have used so far.
  double CpuSeconds() const;
  // Unit u's chip memory as nxsim dumps it when it ends (ends every process).
  Bytes Dump(int unit, uint32_t size);

 private:
  int units_;
  bool each_;
  QString dump_dir_;
  std::vector<std::unique_ptr<nxtest::SimProcess>> sims_;
  std::vector<int> pids_;
  std::vector<std::string> ports_;
};

// Units that answer at once, for telling the program's share from the simulator's: a
// thread of this process serves each pseudo-terminal, identifies itself as nxsim's unit
// does, and from then on answers every frame with a fixed success reply for its command,
// without decoding or storing anything.
class QuickUnits {
 public:
  // `identified`: answering frames from the start, without waiting for a hello.
  explicit QuickUnits(int units, bool identified = false);
  ~QuickUnits();
  bool ok() const { return static_cast<int>(ports_.size()) == units_; }
  const std::vector<std::string>& Ports() const { return ports_; }

 private:
  void Serve();

  int units_;
  bool identified_;
  std::vector<int> masters_;
  std::vector<std::string> ports_;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

// Units and the shell searching their ports, its main window shown, every unit
// identified. With `record`, a pseudo-terminal sits between each channel and its unit and
// keeps what the program sends (for the peers only: it adds a hop, so timed runs go
// without it).
class ShellRig {
 public:
  ShellRig(int units, bool sim_each, bool record = false);
  // The shell searching these ports, served by someone else.
  explicit ShellRig(const std::vector<std::string>& ports);
  ~ShellRig();
  bool ok() const { return ok_; }
  int units() const { return units_; }
  nx::session::Session& S() { return shell_->Session(); }
  nx::gui::Shell& Shell() { return *shell_; }
  Units& Sims() { return *sims_; }
  // The chip chosen from the catalogue as the selection window chooses it, and a fixed
  // pattern in its whole range, loaded and summed as a loaded file is.
  void ChooseAndLoad(std::string_view caption, uint32_t seed);
  // Presses a tool button as the operator does.
  void Press(const char* button);
  // Runs the event loop until every unit's channel has ended its operation (or `limit`
  // passed); false on a time-out or a failed channel. `end[n]` gets channel n's end.
  bool RunToEnd(std::chrono::milliseconds limit, Clock::time_point* end = nullptr);
  // What the program sent on channel n since the last ClearRecords (record only).
  const Bytes& Sent(int n) const;
  void ClearRecords();
  // Each unit's chip memory (closes the window and ends the units).
  Bytes Dump(int unit, uint32_t size);

 private:
  void StartShell(const std::vector<std::string>& ports);

  int units_;
  bool ok_ = false;
  QTemporaryDir dir_;
  QString old_dir_;
  std::unique_ptr<Units> sims_;
  std::vector<std::unique_ptr<RecordingTap>> taps_;
  std::unique_ptr<nx::gui::Shell> shell_;
};

// Cuts a recorded stream of frames (each a C0 ... C0 frame and its trailer) into frames.
std::vector<Bytes> SplitFrames(const Bytes& stream);

// The bare peer: on every channel at once, writes each frame and waits for the unit's
// reply frame before the next (frames that get no reply, the resets 0x86 and 0x8A, are
// only written). Plain write() and poll(), no Qt, no decoding: only the delimiters are
// counted. Returns false when a unit stops answering.
bool ReplayRoundTrips(const std::vector<int>& fds, const std::vector<std::vector<Bytes>>& frames);

// Opens a unit's port raw and non-blocking; -1 on failure.
int OpenUnitPort(const std::string& path);

// Writes all of `bytes` to a non-blocking fd, waiting in poll() while the pty is full.
bool WriteAll(int fd, const uint8_t* bytes, size_t n);

// Reads and drops whatever the fd holds.
void Drain(int fd);

}  // namespace nxbench
