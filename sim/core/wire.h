// The unit's own view of the wire: check values, sums and framing, written apart from
// the program's codec so that the unit checks the program rather than agreeing with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace nx::sim {

inline constexpr uint8_t kEnd = 0xC0;
inline constexpr uint8_t kEsc = 0xDB;
inline constexpr uint8_t kEscEnd = 0xDC;
inline constexpr uint8_t kEscEsc = 0xDD;
inline constexpr size_t kTrailer = 5;

// The frame check value: one shift step per byte, feedback 0x4A12.
uint16_t Check16(std::span<const uint8_t> bytes);
uint32_t Sum32(std::span<const uint8_t> bytes);

uint16_t Get16(const uint8_t* p);
uint32_t Get32(const uint8_t* p);
void Put16(uint8_t* p, uint32_t v);
void Put32(uint8_t* p, uint32_t v);

// Delimiters and escapes around `packet`, with the five 0xFF when `trailer` is set.
std::vector<uint8_t> Frame(std::span<const uint8_t> packet, bool trailer);

}  // namespace nx::sim
