/*
 * Relays bytes between a new pseudo-terminal, which the program opens by name, and a unit's port.
 * Two socket notifiers call Pass, one for each direction, so nothing moves or is counted unless
 * the Qt event loop runs. AwaitFence switches the program's direction from forwarding at once to
 * holding bytes back until the fence has been found and cut out.
 */
#include "port_tap.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "support/raw_tty.h"

namespace nxtest {

namespace {

// Both descriptors are non-blocking, so a full buffer gives EAGAIN: wait up to 100 ms for room and
// try again. Another error drops the rest.
void WriteAll(int fd, const uint8_t* bytes, size_t n) {
  for (size_t done = 0; done < n;) {
    const ssize_t w = write(fd, bytes + done, n - done);
    if (w < 0) {
      if (errno != EAGAIN) return;
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    done += static_cast<size_t>(w);
  }
}

}  // namespace

PortTap::PortTap(const std::string& unit_port) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // An early return leaves unit_ at -1, which makes ok() false.
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  path_ = ptsname(master_);
  keep_open_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  MakeRaw(keep_open_);
  unit_ = open(unit_port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (unit_ < 0) return;
  MakeRaw(unit_);
  auto* from_program = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(from_program, &QSocketNotifier::activated, this, [this] { Pass(master_, unit_, true); });
  auto* from_unit = new QSocketNotifier(unit_, QSocketNotifier::Read, this);
  connect(from_unit, &QSocketNotifier::activated, this, [this] { Pass(unit_, master_, false); });
}

PortTap::~PortTap() {
  for (int fd : {master_, keep_open_, unit_}) {
    if (fd >= 0) close(fd);
  }
}

void PortTap::AwaitFence(std::vector<uint8_t> fence) {
  fence_ = std::move(fence);
  held_.clear();
}

bool PortTap::AllTaken() const {
  // Bytes written to a master reach the terminal's input later, from a kernel worker; a
  // poll of the terminal waits for that hand-over, a FIONREAD would not.
  pollfd p{keep_open_, POLLIN, 0};
  return poll(&p, 1, 0) >= 0 && (p.revents & POLLIN) == 0;
}

void PortTap::Pass(int from, int to, bool from_program) {
  char buf[4096];
  ssize_t n;
  while ((n = read(from, buf, sizeof buf)) > 0) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(buf);
    if (!from_program) {
      returned_ += static_cast<size_t>(n);
      WriteAll(to, bytes, static_cast<size_t>(n));
      continue;
    }
    sent_ += static_cast<size_t>(n);
    if (fence_.empty()) {
      WriteAll(to, bytes, static_cast<size_t>(n));
      continue;
    }
    held_.insert(held_.end(), bytes, bytes + n);
    // The fence may be split between reads, so the whole of held_ is searched each time.
    const auto at = std::search(held_.begin(), held_.end(), fence_.begin(), fence_.end());
    if (at == held_.end()) continue;
    // The fence was counted on arrival: 20 packet bytes and an 11-byte fence make 31, brought back
    // to 20 here.
    sent_ -= fence_.size();
    held_.erase(at, at + static_cast<std::ptrdiff_t>(fence_.size()));
    WriteAll(to, held_.data(), held_.size());
    held_.clear();
    fence_.clear();
  }
}

}  // namespace nxtest
