// The check value steps v = M v ^ b once per byte, M being the shift with feedback: linear
// over GF(2), so a run of n bytes from v gives M^n v ^ (the run's value from 0). Powers of M
// by squaring join chunks and jump over erased runs without reading them.
#include "data/range_sums.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/frame_sums.h"

namespace nx::data {

namespace {

constexpr uint16_t kFeedback = 0x4A12;
constexpr size_t kChunk = 256u << 10;

constexpr uint16_t Step(uint16_t v) {
  return static_cast<uint16_t>((v >> 1) ^ ((v & 1) ? kFeedback : 0));
}

// A 16x16 matrix over GF(2), column i being the image of bit i.
struct Mat16 {
  std::array<uint16_t, 16> col{};

  constexpr uint16_t Apply(uint16_t v) const {
    uint16_t r = 0;
    for (int i = 0; i < 16; ++i) {
      if (v & (1u << i)) r ^= col[i];
    }
    return r;
  }
  constexpr Mat16 Then(const Mat16& next) const {  // next after this
    Mat16 m;
    for (int i = 0; i < 16; ++i) m.col[i] = next.Apply(col[i]);
    return m;
  }
};

constexpr Mat16 StepMatrix() {
  Mat16 m;
  for (int i = 0; i < 16; ++i) m.col[i] = Step(static_cast<uint16_t>(1u << i));
  return m;
}

// M^(2^k), and the affine run of 2^k erased bytes: v -> M^(2^k) v ^ Erased[k].
struct PowerTables {
  std::array<Mat16, 64> Pow{};
  std::array<uint16_t, 64> Erased{};
};

constexpr PowerTables MakePowers() {
  PowerTables t;
  t.Pow[0] = StepMatrix();
  t.Erased[0] = 0xFF;
  for (int k = 1; k < 64; ++k) {
    t.Pow[k] = t.Pow[k - 1].Then(t.Pow[k - 1]);
    t.Erased[k] = static_cast<uint16_t>(t.Pow[k - 1].Apply(t.Erased[k - 1]) ^ t.Erased[k - 1]);
  }
  return t;
}

constexpr PowerTables kPowers = MakePowers();

uint16_t PowerApply(uint16_t v, uint64_t n) {
  for (int k = 0; n != 0; ++k, n >>= 1) {
    if (n & 1) v = kPowers.Pow[k].Apply(v);
  }
  return v;
}

}  // namespace

uint16_t ContinueErased(uint16_t crc, uint64_t count) {
  for (int k = 0; count != 0; ++k, count >>= 1) {
    if (count & 1) crc = static_cast<uint16_t>(kPowers.Pow[k].Apply(crc) ^ kPowers.Erased[k]);
  }
  return crc;
}

RangeSums SumRange(std::span<const uint8_t> bytes, uint16_t crc) {
  // Chunk by chunk, so that the byte sum reads what the check value has just brought into
  // the cache; each chunk's check value is folded into the running one.
  uint32_t acc = 0;
  for (size_t at = 0; at < bytes.size(); at += kChunk) {
    const auto chunk = bytes.subspan(at, std::min(kChunk, bytes.size() - at));
    const uint64_t last = chunk.size() - 1;
    crc = static_cast<uint16_t>(PowerApply(crc, chunk.size()) ^ base::FrameCheck16(chunk, 0, last));
    acc += base::ByteSum32(chunk, 0, last);
  }
  return {crc, acc};
}

RangeSums BufferSums(const base::DataBuffer& buf, uint64_t first, uint64_t last) {
  RangeSums r;
  if (last < first || first >= base::DataBuffer::kSize) return r;
  last = std::min<uint64_t>(last, base::DataBuffer::kSize - 1);
  // [first, lo) and [hi, last] are erased; only [lo, hi) needs reading.
  const uint64_t lo = std::clamp<uint64_t>(buf.TouchedFirst(), first, last + 1);
  const uint64_t hi = std::clamp<uint64_t>(buf.TouchedEnd(), lo, last + 1);
  uint16_t crc = ContinueErased(0, lo - first);
  const RangeSums mid = SumRange(buf.View(lo, hi - lo), crc);
  crc = ContinueErased(mid.Crc16, last + 1 - hi);
  const uint64_t erased = (lo - first) + (last + 1 - hi);
  r.Crc16 = crc;
  r.Acc32 = static_cast<uint32_t>(mid.Acc32 + erased * base::DataBuffer::kErased);
  return r;
}

}  // namespace nx::data
