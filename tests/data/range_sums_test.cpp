/*
 * Compares the check value and byte sum from `SumRange`, `ContinueErased` and `BufferSums` with a
 * second computation of the same bytes. The references are the codec's `FrameCheck16` and
 * `ByteSum32`, or the plain loop in `StepByStep`. Ranges passed to the codec functions and
 * `BufferSums` include their last index. Random input comes from fixed seeds, so a failure repeats
 * with the same bytes.
 */
#include "data/range_sums.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/data_buffer.h"
#include "link/codec.h"

using namespace nx;
using base::DataBuffer;

namespace {

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// One shift per byte, not per bit: the low bit shifted out decides whether 0x4A12 is mixed in. `v`
// carries the whole state, so a range can be split anywhere and continued from the value reached.
uint16_t StepByStep(uint16_t v, std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) v = static_cast<uint16_t>((v >> 1) ^ b ^ ((v & 1) ? 0x4A12 : 0));
  return v;
}

TEST(SumRange, AgreesWithTheFrameCodecAtEveryLengthAndAlignment) {
  const auto bytes = RandomBytes(700, 1);
  for (size_t offset = 0; offset < 16; ++offset) {
    for (size_t n = 0; n + offset <= 700; n += (n < 200 ? 1 : 37)) {
      const auto part = std::span(bytes).subspan(offset, n);
      const auto sums = data::SumRange(part);
      // For n = 0, `n - 1` wraps to the largest `size_t`, so the codec gets an empty span with a
      // huge last index, and both sides must still agree.
      ASSERT_EQ(sums.Crc16, base::FrameCheck16(part, 0, n - 1)) << offset << " " << n;
      ASSERT_EQ(sums.Acc32, base::ByteSum32(part, 0, n - 1)) << offset << " " << n;
    }
  }
}

TEST(SumRange, WorkedExampleAndSpecialBytes) {
  const uint8_t abc[] = {0x61, 0x62, 0x63};
  // From 0: 0x61 gives 0x0061; that is odd, so 0x30 ^ 0x62 ^ 0x4A12 = 0x4A40; that is even, so
  // 0x2520 ^ 0x63 = 0x2543.
  EXPECT_EQ(data::SumRange(abc).Crc16, 0x2543);
  for (int fill : {0x00, 0x01, 0x80, 0xFF}) {
    const std::vector<uint8_t> run(1000, static_cast<uint8_t>(fill));
    EXPECT_EQ(data::SumRange(run).Crc16, StepByStep(0, run)) << int(fill);
  }
}

// Long ranges are summed in chunks whose values are joined; the joints must not show.
TEST(SumRange, LongRangesEqualTheStepByStepValue) {
  const auto bytes = RandomBytes((600u << 10) + 13, 4);
  const auto sums = data::SumRange(bytes, 0x0F0F);
  EXPECT_EQ(sums.Crc16, StepByStep(0x0F0F, bytes));
  uint32_t acc = 0;
  for (uint8_t b : bytes) acc += b;
  EXPECT_EQ(sums.Acc32, acc);
}

TEST(SumRange, ContinuesFromAGivenValue) {
  const auto bytes = RandomBytes(333, 2);
  for (uint16_t start : {uint16_t{0x0001}, uint16_t{0x4A12}, uint16_t{0x7FFF}, uint16_t{0xFFFF}}) {
    EXPECT_EQ(data::SumRange(bytes, start).Crc16, StepByStep(start, bytes));
  }
  EXPECT_EQ(data::SumRange({}, 0x1234).Crc16, 0x1234);
}

TEST(ContinueErased, EqualsFeedingErasedBytes) {
  for (uint64_t n : {0ull, 1ull, 2ull, 63ull, 64ull, 1000ull, 65537ull}) {
    const std::vector<uint8_t> run(n, 0xFF);
    EXPECT_EQ(data::ContinueErased(0x1357, n), StepByStep(0x1357, run)) << n;
  }
}

// The buffer's sums skip the parts known to be erased; they must not differ from reading them.
TEST(BufferSums, EqualsReadingEveryByte) {
  DataBuffer buf;
  buf.FillAll(0xFF);
  const auto data = RandomBytes(5000, 3);
  buf.Write(0x10000, data);
  struct Case {
    uint64_t first, last;
  };
  // The written data occupies 0x10000 to 0x11387. The cases cover ranges around, equal to, inside,
  // before and after it, one that starts in data and ends in erased bytes, and one that runs past
  // the buffer's end.
  const Case cases[] = {
      {0, 0x1FFFF},       {0x10000, 0x10000 + 4999}, {0x10100, 0x10200},          {0x0, 0x0FFFF},
      {0x12000, 0x13000}, {0x10FFF, 0x200000},       {0, DataBuffer::kSize + 100}};
  for (const auto& c : cases) {
    const auto sums = data::BufferSums(buf, c.first, c.last);
    EXPECT_EQ(sums.Crc16, base::FrameCheck16(buf.View(0, DataBuffer::kSize), c.first, c.last))
        << std::hex << c.first << ".." << c.last;
    EXPECT_EQ(sums.Acc32, base::ByteSum32(buf.View(0, DataBuffer::kSize), c.first, c.last));
  }
  EXPECT_EQ(data::BufferSums(buf, 5, 4).Acc32, 0u);
  EXPECT_EQ(data::BufferSums(buf, DataBuffer::kSize, DataBuffer::kSize + 9).Crc16, 0u);
}

TEST(BufferSums, TwoMebibytesErased) {
  DataBuffer buf;
  buf.FillAll(0xFF);
  const auto sums = data::BufferSums(buf, 0, 0x1FFFFF);
  // 0x200000 bytes of 0xFF add up to 0x200000 * 0xFF = 0x1FE00000, whose low 16 bits are zero.
  EXPECT_EQ(sums.Acc32, 0x1FE00000u);
  EXPECT_EQ(sums.Acc32 & 0xFFFF, 0u);
  EXPECT_EQ(sums.Crc16, base::FrameCheck16(buf.View(0, 0x200000), 0, 0x1FFFFF));
}

}  // namespace
