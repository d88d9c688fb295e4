// The two chip checksums over large ranges at memory speed: the byte sum and the
// 16-bit check value of the frame codec (link::FrameCheck16), which agree with them.
#pragma once

#include <cstdint>
#include <span>

#include "base/data_buffer.h"

namespace nx::data {

struct RangeSums {
  uint16_t Crc16 = 0;
  uint32_t Acc32 = 0;
};

// Both sums over `bytes`, the check value continued from `crc`.
RangeSums SumRange(std::span<const uint8_t> bytes, uint16_t crc = 0);

// The check value after `count` more bytes of the erased value 0xFF.
uint16_t ContinueErased(uint16_t crc, uint64_t count);

// Both sums over the inclusive range [first, last] of the buffer, clipped to it; the
// parts known to be erased cost nothing.
RangeSums BufferSums(const base::DataBuffer& buf, uint64_t first, uint64_t last);

}  // namespace nx::data
