// Received bytes through the decoder and the reply checks, as the receive path applies
// them. The fast decoder must agree with the bytewise one on every input, and framing
// what was given must decode back to it.
//
// Input: two bytes of destination size (little-endian), then the received bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/codec.h"
#include "support/codec_plain.h"

using namespace nx::link;

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckPacket(const std::vector<uint8_t>& packet) {
  const uint8_t r = CheckReply(packet);
  Require(r == kReplyCheckWrong || packet.size() >= 11 || r == 0);
  std::string expected = "VarnixNX-Plus";
  if (CheckIdentification(packet, expected) == 0) {
    Require(expected.compare(0, 13, "VarnixNX-Plus") == 0);
  }
}

// Decodes every frame in `src` with both decoders side by side.
void DecodeAll(std::vector<uint8_t> src, size_t dst_size) {
  std::vector<uint8_t> plain_src = src;
  auto count = static_cast<uint16_t>(src.size());
  uint16_t plain_count = count;
  for (;;) {
    // Exact sizes, so that the sanitizer sees any access past the end.
    std::vector<uint8_t> dst(dst_size), plain_dst(dst_size);
    uint16_t len = 0, plain_len = 0;
    const uint8_t status = SlipDecode(src, count, dst, len);
    const uint8_t plain_status = plain::SlipDecode(plain_src, plain_count, plain_dst, plain_len);
    Require(status == plain_status && count == plain_count && len == plain_len);
    Require(len <= dst_size && count <= src.size());
    Require(std::equal(src.begin(), src.begin() + count, plain_src.begin()));
    Require(std::equal(dst.begin(), dst.begin() + len, plain_dst.begin()));
    if (status == kDecodeIncomplete) return;
    if (status == kDecodeOk) {
      dst.resize(len);
      CheckPacket(dst);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 2 + kMaxPacket) return 0;
  const size_t dst_size = data[0] | (size_t{data[1]} << 8);
  std::vector<uint8_t> bytes(data + 2, data + size);

  DecodeAll(bytes, dst_size);
  CheckPacket(bytes);
  nx::base::FrameCheck16(bytes, data[0], size);
  nx::base::ByteSum32(bytes, data[1], size);

  if (!bytes.empty()) {
    std::vector<uint8_t> frame(EncodedSizeBound(bytes.size()));
    const size_t n = SlipEncode(bytes, frame);
    Require(n >= bytes.size() + 7 && n <= frame.size());
    std::vector<uint8_t> plain_frame(frame.size());
    Require(plain::SlipEncode(bytes, plain_frame) == n);
    Require(std::equal(frame.begin(), frame.begin() + n, plain_frame.begin()));
    if (n > kMaxPacket) return 0;  // beyond a 16-bit source count
    frame.resize(n);
    auto count = static_cast<uint16_t>(n);
    std::vector<uint8_t> back(bytes.size());
    uint16_t len = 0;
    const uint8_t status = SlipDecode(frame, count, back, len);
    Require(status == (bytes.size() < 8 ? kDecodeBad : kDecodeOk) && count == kTrailerLen);
    Require(status != kDecodeOk || (len == bytes.size() && back == bytes));
  }
  return 0;
}
