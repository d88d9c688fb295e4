// The frame codec (SLIP framing with a five-byte 0xFF trailer) and the checksums
// that the protocol and the data views share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/frame_sums.h"  // FrameCheck16, NegSum16, ByteSum32

namespace nx::link {

inline constexpr uint8_t kFrameEnd = 0xC0;
inline constexpr uint8_t kFrameEsc = 0xDB;
inline constexpr uint8_t kFrameEscEnd = 0xDC;
inline constexpr uint8_t kFrameEscEsc = 0xDD;
inline constexpr size_t kTrailerLen = 5;

// SlipDecode results.
inline constexpr uint8_t kDecodeOk = 0x00;
inline constexpr uint8_t kDecodeIncomplete = 0x20;
inline constexpr uint8_t kDecodeBad = 0x2A;

// CheckReply result for a wrong check value.
inline constexpr uint8_t kReplyCheckWrong = 0x23;

inline constexpr size_t kMaxPacket = 65535;
inline constexpr size_t kIdentTextOffset = 24;

constexpr size_t EncodedSizeBound(size_t packet_len) {
  return 2 * packet_len + 7;
}

// Frames `packet` (1..65535 bytes) into `out`, which must hold EncodedSizeBound(n) bytes.
// Returns the count written, or 0 when the packet's length is out of range or `out` is too small.
// Bytes of `out` past the returned count are scratch.
size_t SlipEncode(std::span<const uint8_t> packet, std::span<uint8_t> out);

// Decodes the first frame in src[0 .. src_count). On a complete frame (good or bad)
// the consumed bytes are removed from the front of `src` and `src_count` shrinks; an
// incomplete one consumes nothing. A frame that does not fit `dst` is bad, with length 0;
// so is a bad escape. `decoded_len` is 0 unless a closing delimiter ended the frame.
// Bytes of `dst` past `decoded_len` are scratch.
uint8_t SlipDecode(std::span<uint8_t> src, uint16_t& src_count, std::span<uint8_t> dst,
                   uint16_t& decoded_len);

// 0, a device result code, or kReplyCheckWrong. A result-code reply (payload length
// field <= 2) too short to hold the code ahead of its check value is kReplyCheckWrong.
uint8_t CheckReply(std::span<const uint8_t> packet);

// 0 when the packet identifies a programmer whose text starts with `expected`;
// then `expected` holds the whole identification text. Non-zero otherwise.
int CheckIdentification(std::span<const uint8_t> packet, std::string& expected,
                        size_t text_offset = kIdentTextOffset);

}  // namespace nx::link
