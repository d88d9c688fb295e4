// One programmer unit served on the master side of a pseudo-terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/unit.h"

namespace nx::sim {

class FaultLog;

class PtyUnit {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the pseudo-terminal and puts it in raw mode before anything is sent. Faults drawn
  // at a rate go to `log` under the unit's `number`.
  PtyUnit(int number, UnitOptions options, UnitFaults faults, bool line_rate,
          FaultLog* log = nullptr);
  ~PtyUnit();
  PtyUnit(const PtyUnit&) = delete;
  PtyUnit& operator=(const PtyUnit&) = delete;

  bool ok() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  // Whether a program holds the slave side open (as far as the last look told).
  bool peer() const { return peer_; }
  // Hung up: no port until the pause is over.
  bool down() const { return down_; }
  Unit& unit() { return unit_; }
  // Makes `link` a symlink to the port; after a hang-up it follows the unit to its new port.
  bool Link(const std::string& link, std::string& error);

  // The events poll() should wait for, and the latest time to wake up.
  short Events() const;
  Clock::time_point WakeAt(Clock::time_point now) const;
  // Handles what poll() reported, and sends what is due.
  void Service(short revents, Clock::time_point now);

 private:
  void ReadInput(Clock::time_point now);
  void RunDueCycle(Clock::time_point now);
  void Collect(Clock::time_point ready_at);
  void Flush(Clock::time_point now);
  bool OpenPty();
  void HangUp(Clock::time_point now);
  void ComeBack(Clock::time_point now);
  void LogFaults();

  int number_;
  Unit unit_;
  bool line_rate_;
  FaultLog* log_;
  int fd_ = -1;
  std::string path_;
  std::string error_;
  std::string link_;
  bool peer_ = false;  // someone holds the slave side open
  bool down_ = false;
  Clock::time_point back_at_{};
  size_t logged_ = 0;  // faults of the unit already told
  // Chunks for the program, each not to go out before its time.
  struct Pending {
    std::vector<uint8_t> bytes;
    Clock::time_point not_before;
  };
  static constexpr size_t kMaxPending = 64 * 1024;
  std::deque<Pending> out_;
  size_t out_offset_ = 0;
  size_t pending_bytes_ = 0;
  bool write_blocked_ = false;         // the last write found the port full
  Clock::time_point line_in_free_{};   // when the incoming line has carried what came so far
  Clock::time_point line_out_free_{};  // when the outgoing line is free again
  Clock::time_point next_cycle_{};     // when the next stand-alone cycle may start
};

// Seconds one byte occupies a 2,000,000-baud 8N2 line (start, 8 data, 2 stop bits).
inline constexpr double kByteSeconds = 11.0 / 2'000'000.0;

}  // namespace nx::sim
