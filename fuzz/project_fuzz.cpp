// Project files read back into a session: whatever the bytes, nothing is read or written
// outside a buffer, nothing loops, the data stay inside the data buffer, and a file that is
// refused leaves the session as it was.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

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
  // A few of the places a load sets first, last and in between, and the buffer's extent.
  const auto mark = [&s] {
    const auto& c = s.Ctl;
    return std::tuple(s.ChipSelected, s.DataLoaded, s.Chip.ChipSize, s.Data.ChipEndAdr,
                      c.MCUNameEdit.Text, c.ProductEditX.Text, c.CheckBoxAut.Checked,
                      c.SpinEditIn.Value, s.OpFlags, c.SpinEditNumb.Value,
                      s.Data.DataBuf.TouchedFirst(), s.Data.DataBuf.TouchedEnd());
  };
  const auto before = mark();
  if (!nx::data::ReadProjectFile(s, rig.path) && mark() != before) std::abort();
  // Freed before the next input: libFuzzer runs a whole leak check after every input that
  // freed less than it took.
  rig.h.ui.error_boxes = {};
  rig.h.ui.info_boxes = {};
  s.Log.Clear();
  return 0;
}
