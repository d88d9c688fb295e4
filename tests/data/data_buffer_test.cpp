/*
 * Exercises a fixed-size byte buffer that clips accesses at its end and remembers which range was
 * touched, so that erasing it again need not rewrite everything. Writes widen the touched range
 * and fills with 0xFF can shrink it. The tests compare that bookkeeping with the bytes themselves.
 */
#include "base/data_buffer.h"

#include <gtest/gtest.h>

#include <random>

using nx::base::DataBuffer;

namespace {

constexpr uint32_t kLast = DataBuffer::kSize - 1;

bool AllErased(const DataBuffer& buf) {
  const auto all = buf.View(0, DataBuffer::kSize);
  for (uint8_t b : all) {
    if (b != 0xFF) return false;
  }
  // Without the size check, a view that came back short or empty would pass the loop.
  return all.size() == DataBuffer::kSize;
}

TEST(DataBuffer, AccessesOutsideTheBufferAreClippedOrDropped) {
  DataBuffer buf;
  buf.FillAll(0xFF);
  buf.Set(DataBuffer::kSize, 0x12);
  EXPECT_EQ(buf.At(DataBuffer::kSize), 0xFF);
  EXPECT_EQ(buf.At(~uint64_t{0}), 0xFF);
  EXPECT_TRUE(buf.Span(DataBuffer::kSize, 10).empty());
  EXPECT_EQ(buf.Span(kLast - 1, 10).size(), 2u);
  EXPECT_TRUE(buf.Range(5, 4).empty());
  // Range takes an inclusive last address, while Span takes a length. Here the end is clipped to
  // kLast, which leaves one byte.
  EXPECT_EQ(buf.Range(kLast, ~uint64_t{0}).size(), 1u);
  const uint8_t three[3] = {1, 2, 3};
  EXPECT_EQ(buf.Write(kLast - 1, three), 2u);
  EXPECT_EQ(buf.At(kLast), 2);
}

// The refill rewrites only what was touched; every other byte must already be erased.
TEST(DataBuffer, EraseAfterScatteredWritesLeavesEveryByteErased) {
  DataBuffer buf;
  EXPECT_EQ(buf.At(100), 0);  // fresh memory
  buf.FillAll(0xFF);
  EXPECT_TRUE(AllErased(buf));
  // First at or past end means that nothing is marked as touched.
  EXPECT_GE(buf.TouchedFirst(), buf.TouchedEnd());

  std::mt19937 rng(7);
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 50; ++k) {
      const auto adr = static_cast<uint32_t>(rng() % DataBuffer::kSize);
      // Takes turns between the four ways to write, since each has to record what it touched.
      switch (k % 4) {
        case 0:
          buf.Set(adr, 0);
          break;
        case 1:
          buf.Fill(adr, 300, 0x11);
          break;
        case 2: {
          // The bytes change through the span, out of the buffer's sight, so handing it out must
          // already count as a touch.
          auto span = buf.Span(adr, 20);
          for (auto& b : span) b = 0x22;
          break;
        }
        default:
          buf.Write(adr, std::vector<uint8_t>(7, 0x33));
          break;
      }
    }
    buf.FillAll(0xFF);
    EXPECT_TRUE(AllErased(buf)) << "round " << round;
  }
}

TEST(DataBuffer, PartialEraseAtOneEndShrinksTheTouchedRange) {
  DataBuffer buf;
  buf.FillAll(0xFF);
  buf.Fill(1000, 1000, 0);
  buf.Fill(1000, 500, 0xFF);
  EXPECT_EQ(buf.TouchedFirst(), 1500u);
  EXPECT_EQ(buf.TouchedEnd(), 2000u);
  buf.Fill(1700, 100, 0xFF);  // from the middle: the range stays
  EXPECT_EQ(buf.TouchedEnd(), 2000u);
  buf.FillAll(0xFF);
  EXPECT_TRUE(AllErased(buf));
}

TEST(DataBuffer, LastNotErasedScansDownWithinTheRange) {
  DataBuffer buf;
  buf.FillAll(0xFF);
  EXPECT_EQ(buf.LastNotErased(0, kLast), -1);
  buf.Set(0x12345, 0x00);
  buf.Set(0x20, 0x7F);
  EXPECT_EQ(buf.LastNotErased(0, kLast), 0x12345);
  EXPECT_EQ(buf.LastNotErased(0, ~uint64_t{0}), 0x12345);
  EXPECT_EQ(buf.LastNotErased(0, 0x12344), 0x20);
  // Starts just above the byte at 0x20 and stops just below 0x12345, so neither is found.
  EXPECT_EQ(buf.LastNotErased(0x21, 0x12344), -1);
  EXPECT_EQ(buf.LastNotErased(0x12345, 0x12345), 0x12345);
  EXPECT_EQ(buf.LastNotErased(10, 9), -1);
  // Word-sized steps must not skip a byte at any alignment.
  for (uint32_t a = 0x1000; a < 0x1010; ++a) {
    buf.Set(a, 0xFE);
    EXPECT_EQ(buf.LastNotErased(0x1000, 0x1FFF), a);
    EXPECT_EQ(buf.LastNotErased(a, a + 3), a);
    // Erased again so that the next address is the sole written byte in the range.
    buf.Set(a, 0xFF);
  }
}

}  // namespace
