// The data buffer with its ranges and checksums.
#pragma once

#include <cstdint>
#include <string>

#include "base/data_buffer.h"

namespace nx::session {

struct DataState {
  base::DataBuffer DataBuf;
  uint32_t FileStartAdr = 0;
  uint32_t FileEndAdr = 0;
  uint32_t FileDataLen = 0;
  uint32_t ChipStartAdr = 0;
  uint32_t ChipEndAdr = 0;
  uint32_t FileAccSum = 0;
  std::string DataFileName;
  uint32_t ChipAcc32 = 0;
  uint16_t ChipAcc16 = 0;
  uint16_t ChipCrc16 = 0;
  bool ShowFileSum = false;  // the file's sum is shown and sent, not the chip's
  uint32_t ViewOffset = 0;
};

}  // namespace nx::session
