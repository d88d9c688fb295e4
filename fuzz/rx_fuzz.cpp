// Any bytes, in any chunking, on either channel, in any state: nothing is read or
// written outside a buffer, and no channel stays busy for good.
#include <cstddef>
#include <cstdint>

#include "support/rx_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static nxtest::rx_drive::World world;
  if (!nxtest::rx_drive::Drive(world, data, size)) __builtin_trap();
  return 0;
}
