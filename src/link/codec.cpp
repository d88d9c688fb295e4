#include "link/codec.h"

#include <algorithm>
#include <cstring>

namespace nx::link {

namespace {

// Clips an inclusive range to the span; false when nothing is left.
bool Clip(std::span<const uint8_t> bytes, uint64_t start, uint64_t& end) {
  if (end < start || start >= bytes.size()) return false;
  end = std::min<uint64_t>(end, bytes.size() - 1);
  return true;
}

}  // namespace

size_t SlipEncode(std::span<const uint8_t> packet, std::span<uint8_t> out) {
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

uint8_t SlipDecode(std::span<uint8_t> src, uint16_t& src_count, std::span<uint8_t> dst,
                   uint16_t& decoded_len) {
  const size_t count = std::min<size_t>(src_count, src.size());
  size_t i = 0;
  while (i < count && src[i] != kFrameEnd) ++i;
  if (i == count) return kDecodeIncomplete;
  ++i;
  if (i < count && src[i] == kFrameEnd) ++i;

  size_t stored = 0;
  bool escaped = false;
  bool overflow = false;
  for (; i < count; ++i) {
    uint8_t b = src[i];
    uint8_t value;
    if (escaped) {
      escaped = false;
      if (b == kFrameEscEnd) {
        value = kFrameEnd;
      } else if (b == kFrameEscEsc) {
        value = kFrameEsc;
      } else {
        const size_t consumed = i + 1;
        std::memmove(src.data(), src.data() + consumed, count - consumed);
        src_count = static_cast<uint16_t>(count - consumed);
        decoded_len = 0;
        return kDecodeBad;
      }
    } else if (b == kFrameEnd) {
      const size_t consumed = i + 1;
      std::memmove(src.data(), src.data() + consumed, count - consumed);
      src_count = static_cast<uint16_t>(count - consumed);
      if (overflow) {
        decoded_len = 0;
        return kDecodeBad;
      }
      decoded_len = static_cast<uint16_t>(stored);
      return stored < 8 ? kDecodeBad : kDecodeOk;
    } else if (b == kFrameEsc) {
      escaped = true;
      continue;
    } else {
      value = b;
    }
    if (stored < dst.size()) {
      dst[stored++] = value;
    } else {
      overflow = true;
    }
  }
  return kDecodeIncomplete;
}

uint16_t FrameCheck16(std::span<const uint8_t> bytes, uint64_t start, uint64_t end) {
  if (start > 0xFFFFFF || !Clip(bytes, start, end)) return 0;
  uint16_t v = 0;
  for (uint64_t i = start; i <= end; ++i) {
    uint16_t m = (v & 1) ? 0x4A12 : 0;
    v = static_cast<uint16_t>((v >> 1) ^ bytes[i] ^ m);
  }
  return v;
}

uint16_t NegSum16(std::span<const uint8_t> bytes, uint64_t start, uint64_t end) {
  if (start > 0xFFFFFF) return 0;
  uint16_t s = 0;
  if (Clip(bytes, start, end)) {
    for (uint64_t i = start; i <= end; ++i) s = static_cast<uint16_t>(s + bytes[i]);
  }
  return static_cast<uint16_t>(0x10000 - s);
}

uint32_t ByteSum32(std::span<const uint8_t> bytes, uint64_t start, uint64_t end) {
  if (!Clip(bytes, start, end)) return 0;
  uint32_t s = 0;
  for (uint64_t i = start; i <= end; ++i) s += bytes[i];
  return s;
}

uint8_t CheckReply(std::span<const uint8_t> packet) {
  const size_t len = packet.size();
  if (len < 8) return kReplyCheckWrong;
  const uint16_t payload = static_cast<uint16_t>(packet[6] | (packet[7] << 8));
  const uint16_t carried = static_cast<uint16_t>(packet[len - 2] | (packet[len - 1] << 8));
  if (carried != FrameCheck16(packet, 0, len - 3)) return kReplyCheckWrong;
  if (payload > 2) return 0;
  return packet[8];
}

int CheckIdentification(std::span<const uint8_t> packet, std::string& expected,
                        size_t text_offset) {
  if (packet.size() < 4 || packet[0] != 0xA3 || packet[1] != 0xA5 || packet[2] != 0x35) return 15;
  const size_t n = packet[3];
  if (n == 0) return 15;
  std::string text;
  for (size_t i = text_offset; i <= text_offset + n && i < packet.size(); ++i) {
    uint8_t b = packet[i];
    if (b < 0x20 || b > 0x7F || b == 0) break;
    text.push_back(static_cast<char>(b));
  }
  if (text.size() < expected.size()) return 1;
  int cmp = text.compare(0, expected.size(), expected);
  if (cmp != 0) return cmp;
  expected = text;
  return 0;
}

}  // namespace nx::link
