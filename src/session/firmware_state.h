// The firmware image as read at start-up: the unmasked payload and its addresses.
#pragma once

#include <array>
#include <cstdint>

#include "base/firmware_keys.h"

namespace nx::session {

struct FirmwareState {
  // The file's bytes; after a good check the unmasked payload lies from offset 0.
  std::array<uint8_t, base::kFwImageSize> FwImage{};
  std::array<char, 32> FwVersion{};
  uint16_t FwBase = 0;
  uint16_t FwEnd = 0;
  uint16_t FwLength = 0;
};

}  // namespace nx::session
