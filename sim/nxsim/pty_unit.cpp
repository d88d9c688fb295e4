#include "nxsim/pty_unit.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nxsim/fault_log.h"

namespace nx::sim {

namespace {

PtyUnit::Clock::duration LineTime(size_t bytes) {
  return std::chrono::duration_cast<PtyUnit::Clock::duration>(
      std::chrono::duration<double>(kByteSeconds * static_cast<double>(bytes)));
}

}  // namespace

PtyUnit::PtyUnit(int number, UnitOptions options, UnitFaults faults, bool line_rate, FaultLog* log)
    : number_(number), unit_(std::move(options)), line_rate_(line_rate), log_(log) {
  unit_.faults = std::move(faults);
  OpenPty();
}

PtyUnit::~PtyUnit() {
  if (fd_ >= 0) close(fd_);
}

bool PtyUnit::OpenPty() {
  const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
    error_ = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  // Bytes written before raw mode would be mangled by the line discipline.
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd, TCSANOW, &tio);
  const char* name = ptsname(fd);
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  path_ = name ? name : "";
  return true;
}

bool PtyUnit::Link(const std::string& link, std::string& error) {
  unlink(link.c_str());
  if (symlink(path_.c_str(), link.c_str()) != 0) {
    error = "cannot link " + link + ": " + std::strerror(errno);
    return false;
  }
  link_ = link;
  return true;
}

void PtyUnit::HangUp(Clock::time_point now) {
  // The next port is opened while the old one is still held, so that it gets another
  // number: the program must find the unit again, not reopen the path it lost.
  const int old_fd = fd_;
  fd_ = -1;
  if (!OpenPty()) {
    if (log_) log_->Note(number_, error_);
  }
  close(old_fd);
  // As a device node vanishes with its cable.
  if (!link_.empty()) unlink(link_.c_str());
  out_.clear();
  out_offset_ = 0;
  pending_bytes_ = 0;
  write_blocked_ = false;
  line_in_free_ = line_out_free_ = next_cycle_ = Clock::time_point{};
  peer_ = false;
  down_ = true;
  back_at_ = now + std::chrono::milliseconds(unit_.faults.rates.hangup_ms);
  unit_.Restart();
}

void PtyUnit::ComeBack(Clock::time_point now) {
  if (fd_ < 0 && !OpenPty()) {
    back_at_ = now + std::chrono::milliseconds(unit_.faults.rates.hangup_ms);
    return;
  }
  down_ = false;
  std::string error;
  if (!link_.empty() && !Link(link_, error) && log_) log_->Note(number_, error);
  if (log_) log_->Note(number_, "back on " + path_);
  // In the form of the start, for whoever follows the units without a link.
  std::printf("unit %d: %s\n", number_, path_.c_str());
  std::fflush(stdout);
}

void PtyUnit::LogFaults() {
  const auto& injected = unit_.Injected();
  for (; logged_ < injected.size(); ++logged_) {
    if (log_) log_->Fault(number_, injected[logged_]);
  }
}

short PtyUnit::Events() const {
  short ev = POLLIN;
  // A pseudo-terminal is nearly always writable: asked for while a reply waits for its
  // time, poll would return at once, again and again.
  if (write_blocked_ && peer_) ev |= POLLOUT;
  return ev;
}

PtyUnit::Clock::time_point PtyUnit::WakeAt(Clock::time_point now) const {
  if (down_) return back_at_;
  // Without a program on the other side the master reports a hang-up at once:
  // look again a little later instead of spinning.
  if (!peer_) return now + std::chrono::milliseconds(20);
  // A blocked write goes on when poll reports the port writable.
  if (!out_.empty() && !write_blocked_) return std::max(now, out_.front().not_before);
  if (out_.empty() && unit_.HasOutput()) return now + std::chrono::milliseconds(1);
  if (out_.empty() && unit_.PendingCycles() > 0) return std::max(now, next_cycle_);
  return now + std::chrono::seconds(1);
}

void PtyUnit::Service(short revents, Clock::time_point now) {
  if (down_) {
    if (now >= back_at_) ComeBack(now);
    return;
  }
  if (revents & (POLLHUP | POLLERR)) {
    if (peer_) {
      // The program closed the port: what was on its way is lost, as on a real line.
      out_.clear();
      out_offset_ = 0;
      pending_bytes_ = 0;
      write_blocked_ = false;
    }
    peer_ = false;
    return;
  }
  peer_ = true;
  if (revents & POLLIN) ReadInput(now);
  RunDueCycle(now);
  LogFaults();
  if (unit_.HangUpDue()) {
    HangUp(now);
    return;
  }
  Collect(line_rate_ ? std::max(line_in_free_, now) : now);
  Flush(now);
}

void PtyUnit::RunDueCycle(Clock::time_point now) {
  // A cycle starts once the previous one's reports are out and its pause has passed.
  if (unit_.PendingCycles() == 0 || !out_.empty() || unit_.HasOutput()) return;
  if (next_cycle_ == Clock::time_point{}) {
    next_cycle_ = now + std::chrono::milliseconds(unit_.options.cycle_ms);
    return;
  }
  if (now < next_cycle_) return;
  unit_.RunCycle();
  next_cycle_ = unit_.PendingCycles() > 0 ? now + std::chrono::milliseconds(unit_.options.cycle_ms)
                                          : Clock::time_point{};
}

void PtyUnit::ReadInput(Clock::time_point now) {
  uint8_t buf[4096];
  for (;;) {
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno == EIO) peer_ = false;
      break;
    }
    if (line_rate_) {
      line_in_free_ = std::max(line_in_free_, now) + LineTime(static_cast<size_t>(n));
    }
    unit_.Receive({buf, static_cast<size_t>(n)});
    Collect(line_rate_ ? line_in_free_ : now);
  }
}

void PtyUnit::Collect(Clock::time_point ready_at) {
  // A raw chip stream is taken from the unit only as fast as it drains.
  std::vector<uint8_t> chunk;
  for (;;) {
    if (pending_bytes_ >= kMaxPending) return;
    const auto delay = std::chrono::milliseconds(unit_.NextDelayMs());
    if (!unit_.NextChunk(chunk)) return;
    pending_bytes_ += chunk.size();
    out_.push_back({chunk, ready_at + delay});
  }
}

void PtyUnit::Flush(Clock::time_point now) {
  write_blocked_ = false;
  while (!out_.empty()) {
    auto& front = out_.front();
    if (front.not_before > now) return;
    if (line_rate_ && line_out_free_ > now) {
      front.not_before = line_out_free_;
      return;
    }
    const size_t left = front.bytes.size() - out_offset_;
    ssize_t n = write(fd_, front.bytes.data() + out_offset_, left);
    if (n < 0) {
      if (errno == EIO) {
        peer_ = false;
      } else {
        write_blocked_ = true;  // the program reads slower; poll says when to go on
      }
      return;
    }
    if (line_rate_)
      line_out_free_ = std::max(line_out_free_, now) + LineTime(static_cast<size_t>(n));
    out_offset_ += static_cast<size_t>(n);
    pending_bytes_ -= static_cast<size_t>(n);
    if (out_offset_ < front.bytes.size()) {
      write_blocked_ = true;  // the port took what it had room for
      return;
    }
    out_.pop_front();
    out_offset_ = 0;
    // A unit that streams (raw read) produces more once the earlier bytes went out.
    Collect(line_rate_ ? line_out_free_ : now);
  }
}

}  // namespace nx::sim
