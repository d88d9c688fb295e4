// Project files read back into a session: whatever the bytes, nothing is read or written
// outside a buffer, nothing loops, and the data stay inside the data buffer.
#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "data/project_file.h"
#include "support/fakes.h"

namespace {

struct Rig {
  nxtest::Harness h;
  int fd = memfd_create("project", 0);
  std::string path = "/proc/self/fd/" + std::to_string(fd);
};

Rig& TheRig() {
  static auto* rig = new Rig;
  return *rig;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& rig = TheRig();
  auto& s = rig.h.s;
  nx::session::ResetSession(s);
  s.Ctl = nx::session::Controls{};
  s.Log.Clear();
  if (ftruncate(rig.fd, 0) != 0 || pwrite(rig.fd, data, size, 0) != static_cast<ssize_t>(size)) {
    return 0;
  }
  nx::data::ReadProjectFile(s, rig.path);
  // Freed before the next input: libFuzzer runs a whole leak check after every input that
  // freed less than it took.
  rig.h.ui.error_boxes = {};
  rig.h.ui.info_boxes = {};
  s.Log.Clear();
  return 0;
}
