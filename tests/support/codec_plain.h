// One-byte-at-a-time forms of the codec and the sums. They are the definition that the
// fast routines in codec.cpp and base/frame_sums.cpp must match on every input; tests, the
// fuzz target and the benchmarks compare against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "link/codec.h"

namespace nx::link::plain {

// One shift step per byte; the feedback is chosen from v before the shift.
inline uint16_t FrameCheck16(std::span<const uint8_t> bytes) {
  uint16_t v = 0;
  for (uint8_t b : bytes) {
    const uint16_t m = (v & 1) ? 0x4A12 : 0;
    v = static_cast<uint16_t>((v >> 1) ^ b ^ m);
  }
  return v;
}

inline uint32_t ByteSum32(std::span<const uint8_t> bytes) {
  uint32_t s = 0;
  for (uint8_t b : bytes) s += b;
  return s;
}

inline size_t SlipEncode(std::span<const uint8_t> packet, std::span<uint8_t> out) {
  const size_t n = packet.size();
  if (n == 0 || n > kMaxPacket || out.size() < EncodedSizeBound(n)) return 0;
  size_t o = 0;
  out[o++] = kFrameEnd;
  for (uint8_t b : packet) {
    if (b == kFrameEnd) {
      out[o++] = kFrameEsc;
      out[o++] = kFrameEscEnd;
    } else if (b == kFrameEsc) {
      out[o++] = kFrameEsc;
      out[o++] = kFrameEscEsc;
    } else {
      out[o++] = b;
    }
  }
  out[o++] = kFrameEnd;
  for (size_t i = 0; i < kTrailerLen; ++i) out[o++] = 0xFF;
  return o;
}

inline uint8_t SlipDecode(std::span<uint8_t> src, uint16_t& src_count, std::span<uint8_t> dst,
                          uint16_t& decoded_len) {
  const size_t count = src_count < src.size() ? src_count : src.size();
  decoded_len = 0;
  size_t i = 0;
  while (i < count && src[i] != kFrameEnd) ++i;
  if (i == count) return kDecodeIncomplete;
  ++i;
  if (i < count && src[i] == kFrameEnd) ++i;

  auto consume = [&](size_t consumed) {
    std::memmove(src.data(), src.data() + consumed, count - consumed);
    src_count = static_cast<uint16_t>(count - consumed);
  };
  size_t stored = 0;
  bool escaped = false;
  bool overflow = false;
  for (; i < count; ++i) {
    uint8_t b = src[i];
    if (escaped) {
      escaped = false;
      if (b == kFrameEscEnd) {
        b = kFrameEnd;
      } else if (b == kFrameEscEsc) {
        b = kFrameEsc;
      } else {
        consume(i + 1);
        return kDecodeBad;
      }
    } else if (b == kFrameEnd) {
      consume(i + 1);
      if (overflow) return kDecodeBad;
      decoded_len = static_cast<uint16_t>(stored);
      return stored < 8 ? kDecodeBad : kDecodeOk;
    } else if (b == kFrameEsc) {
      escaped = true;
      continue;
    }
    if (stored < dst.size()) {
      dst[stored++] = b;
    } else {
      overflow = true;
    }
  }
  return kDecodeIncomplete;
}

}  // namespace nx::link::plain
