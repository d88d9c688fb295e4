// Chip bytes held against the data buffer, for a comparison that leaves the buffer alone.
#pragma once

#include <cstdint>
#include <span>

#include "base/data_buffer.h"
#include "session/chip_comparison.h"

namespace nx::data {

// Counts the bytes of `chip`, read from chip address `adr`, that differ from the buffer,
// and keeps the first ones; bytes at or past cmp.Length are not the chip's range and
// are passed over.
void CompareWithBuffer(const base::DataBuffer& buf, uint64_t adr, std::span<const uint8_t> chip,
                       session::ChipComparison& cmp);

}  // namespace nx::data
