/*
 * Computes check values and byte sums, stores and reads integers low byte first, and wraps packets
 * in delimiters; the pointer functions check no bounds, so callers provide the two or four bytes.
 */
#include "core/wire.h"

namespace nx::sim {

uint16_t Check16(std::span<const uint8_t> bytes) {
  uint16_t v = 0;
  for (uint8_t b : bytes) {
    const uint16_t m = (v & 1) ? 0x4A12 : 0;
    // The feedback depends on the low bit before the shift: v = 1 with b = 0 gives 0x4A12. An
    // empty span returns 0.
    v = static_cast<uint16_t>((v >> 1) ^ b ^ m);
  }
  return v;
}

uint32_t Sum32(std::span<const uint8_t> bytes) {
  uint32_t s = 0;
  for (uint8_t b : bytes) s += b;
  return s;
}

uint16_t Get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get32(const uint8_t* p) {
  return Get16(p) | (static_cast<uint32_t>(Get16(p + 2)) << 16);
}

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

std::vector<uint8_t> Frame(std::span<const uint8_t> packet, bool trailer) {
  std::vector<uint8_t> out;
  // Delimiters and trailer take 2 + 5 = 7 bytes; escaped bytes may still make the vector grow.
  out.reserve(packet.size() + 8);
  out.push_back(kEnd);
  for (uint8_t b : packet) {
    if (b == kEnd) {
      out.push_back(kEsc);
      out.push_back(kEscEnd);
    } else if (b == kEsc) {
      out.push_back(kEsc);
      out.push_back(kEscEsc);
    } else {
      out.push_back(b);
    }
  }
  out.push_back(kEnd);
  if (trailer) out.insert(out.end(), kTrailer, 0xFF);
  return out;
}

}  // namespace nx::sim
