// Three ports that will not open, as a user meets them: one owned by a group the user is not
// in, one this test holds exclusively (TIOCEXCL), and one that is gone. The first needs root
// to give the port away; `ok` tells whether all three are in place.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace nxtest {

struct RefusedPorts {
  // The group /dev/ttyUSB0 has on Debian, and a user that is not in it.
  static constexpr const char* kGroup = "dialout";
  static constexpr uid_t kNobody = 65534;

  explicit RefusedPorts(const std::string& dir) : gone(dir + "/ttyACM7") {
    denied_master = OpenPty(denied);
    busy_master = OpenPty(busy);
    const group* g = getgrnam(kGroup);
    if (denied_master < 0 || busy_master < 0 || !g) return;
    if (chown(denied.c_str(), kNobody, g->gr_gid) != 0 || chmod(denied.c_str(), 0660) != 0) return;
    busy_slave = open(busy.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ok = busy_slave >= 0 && ioctl(busy_slave, TIOCEXCL) == 0;
  }
  ~RefusedPorts() {
    for (int fd : {busy_slave, busy_master, denied_master}) {
      if (fd >= 0) close(fd);
    }
  }
  RefusedPorts(const RefusedPorts&) = delete;
  RefusedPorts& operator=(const RefusedPorts&) = delete;

  std::string denied, busy, gone;
  bool ok = false;

 private:
  static int OpenPty(std::string& path) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    path = ptsname(master);
    return master;
  }

  int denied_master = -1, busy_master = -1, busy_slave = -1;
};

}  // namespace nxtest
