#include "port_tap.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>

#include "support/raw_tty.h"

namespace nxtest {

PortTap::PortTap(const std::string& unit_port) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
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

void PortTap::Pass(int from, int to, bool count) {
  char buf[4096];
  ssize_t n;
  while ((n = read(from, buf, sizeof buf)) > 0) {
    if (count) sent_ += static_cast<size_t>(n);
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(to, buf + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno != EAGAIN) break;
        usleep(100);
        continue;
      }
      done += w;
    }
  }
}

}  // namespace nxtest
