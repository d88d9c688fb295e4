// A terminal that passes bytes unchanged: no echo, no line editing, no character mapping.
#pragma once

#include <termios.h>

namespace nxtest {

inline void MakeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
}

}  // namespace nxtest
