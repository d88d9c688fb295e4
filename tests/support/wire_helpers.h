// Packets and frames as the tests write and read them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "link/codec.h"

namespace nxtest {

// The packet inside one frame the program wrote.
inline std::vector<uint8_t> DecodeFrame(const std::vector<uint8_t>& frame) {
  std::vector<uint8_t> src(frame);
  auto count = static_cast<uint16_t>(src.size());
  std::vector<uint8_t> dst(65536);
  uint16_t len = 0;
  EXPECT_EQ(nx::link::SlipDecode(src, count, dst, len), nx::link::kDecodeOk);
  dst.resize(len);
  return dst;
}

// A reply packet with its check value: header with `code` and `index`, then `payload`.
inline std::vector<uint8_t> ReplyPacket(uint8_t code, const std::vector<uint8_t>& payload,
                                        uint16_t index = 0) {
  std::vector<uint8_t> p(8 + payload.size(), 0);
  p[0] = code;
  p[1] = static_cast<uint8_t>(index);
  p[2] = static_cast<uint8_t>(index >> 8);
  p[6] = static_cast<uint8_t>(payload.size());
  p[7] = static_cast<uint8_t>(payload.size() >> 8);
  std::copy(payload.begin(), payload.end(), p.begin() + 8);
  const uint16_t check = nx::base::FrameCheck16(p, 0, p.size() - 1);
  p.push_back(static_cast<uint8_t>(check));
  p.push_back(static_cast<uint8_t>(check >> 8));
  return p;
}

// Delimiters and escapes, without the trailer the units leave out.
inline std::vector<uint8_t> Framed(const std::vector<uint8_t>& packet) {
  std::vector<uint8_t> out(nx::link::EncodedSizeBound(packet.size()));
  out.resize(nx::link::SlipEncode(packet, out) - nx::link::kTrailerLen);
  return out;
}

inline std::vector<uint8_t> ResultFrame(uint8_t code) {
  return Framed(ReplyPacket(0x93, {code, 0}));
}

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace nxtest
