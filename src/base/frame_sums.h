// The frame check value and the byte sums that the protocol (link) and the data views'
// checksums (data) share; here, below both, so that data need not include link.
#pragma once

#include <cstdint>
#include <span>

namespace nx::base {

// Offsets are inclusive; the range is clipped to `bytes`.
uint16_t FrameCheck16(std::span<const uint8_t> bytes, uint64_t start, uint64_t end);
uint16_t NegSum16(std::span<const uint8_t> bytes, uint64_t start, uint64_t end);
uint32_t ByteSum32(std::span<const uint8_t> bytes, uint64_t start, uint64_t end);

}  // namespace nx::base
