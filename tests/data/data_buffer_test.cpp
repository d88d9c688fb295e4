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
  EXPECT_EQ(buf.Range(kLast, ~uint64_t{0}).size(), 1u);
  const uint8_t three[3] = {1, 2, 3};
  EXPECT_EQ(buf.Write(kLast - 1, three), 2u);
  EXPECT_EQ(buf.At(kLast), 2);
}

// The refill rewrites only what was touched; every other byte must already be erased.
TEST(DataBuffer, EraseAfterScatteredWritesLeavesEveryByteErased) {
  DataBuffer buf;
  EXPECT_EQ(buf.At(100), 0xFF);  // fresh: erased before any fill
  EXPECT_GE(buf.TouchedFirst(), buf.TouchedEnd());
  EXPECT_TRUE(AllErased(buf));
  buf.FillAll(0xFF);
  EXPECT_TRUE(AllErased(buf));

  std::mt19937 rng(7);
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 50; ++k) {
      const auto adr = static_cast<uint32_t>(rng() % DataBuffer::kSize);
      switch (k % 4) {
        case 0:
          buf.Set(adr, 0);
          break;
        case 1:
          buf.Fill(adr, 300, 0x11);
          break;
        case 2: {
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
  EXPECT_EQ(buf.LastNotErased(0x21, 0x12344), -1);
  EXPECT_EQ(buf.LastNotErased(0x12345, 0x12345), 0x12345);
  EXPECT_EQ(buf.LastNotErased(10, 9), -1);
  // Word-sized steps must not skip a byte at any alignment.
  for (uint32_t a = 0x1000; a < 0x1010; ++a) {
    buf.Set(a, 0xFE);
    EXPECT_EQ(buf.LastNotErased(0x1000, 0x1FFF), a);
    EXPECT_EQ(buf.LastNotErased(a, a + 3), a);
    buf.Set(a, 0xFF);
  }
}

// Memory is held only where data went, and an erase gives it back.
TEST(DataBuffer, HeldMemoryFollowsTheWrittenData) {
  constexpr size_t kChunk = DataBuffer::kChunk;
  struct Case {
    const char* what;
    uint64_t first;
    uint64_t count;
    bool given_back;  // a little data is rewritten in place, more is given back
  };
  const Case cases[] = {
      {"1 KB", 0, 1024, false},
      {"512 KB", 0, 512 << 10, true},
      {"16 MB", 0x100, 16 << 20, true},
      {"the last byte", kLast, 1, false},
      {"the whole buffer", 0, DataBuffer::kSize, true},
  };
  for (const Case& c : cases) {
    DataBuffer buf;
    EXPECT_EQ(buf.ResidentBytes(), 0u) << c.what;
    buf.FillAll(0xFF);
    EXPECT_EQ(buf.ResidentBytes(), 0u) << c.what;
    buf.Fill(c.first, c.count, 0x5A);
    const uint64_t chunks = (c.first + c.count - 1) / kChunk - c.first / kChunk + 1;
    EXPECT_GE(buf.ResidentBytes(), c.count) << c.what;
    EXPECT_LE(buf.ResidentBytes(), chunks * kChunk) << c.what;
    const size_t held = buf.ResidentBytes();
    buf.FillAll(0xFF);
    EXPECT_EQ(buf.ResidentBytes(), c.given_back ? 0 : held) << c.what;
    EXPECT_EQ(buf.At(c.first), 0xFF) << c.what;
    EXPECT_EQ(buf.LastNotErased(0, kLast), -1) << c.what;
  }
}

// A write into fresh memory that covers only part of a chunk leaves the rest of it erased,
// whichever way the bytes go in.
TEST(DataBuffer, WritesIntoFreshChunksLeaveTheirNeighboursErased) {
  constexpr uint64_t kChunk = DataBuffer::kChunk;
  const uint64_t first = kChunk - 3;  // the end of chunk 0, all of chunk 1, the start of 2
  const uint64_t count = kChunk + 6;
  const std::vector<uint8_t> bytes(count, 0x00);
  using Writer = void (*)(DataBuffer&, uint64_t, uint64_t, const std::vector<uint8_t>&);
  const std::pair<const char*, Writer> writers[] = {
      {"Write",
       [](DataBuffer& b, uint64_t f, uint64_t, const std::vector<uint8_t>& v) { b.Write(f, v); }},
      {"Fill", [](DataBuffer& b, uint64_t f, uint64_t n,
                  const std::vector<uint8_t>&) { b.Fill(f, n, 0x00); }},
      {"Span",
       [](DataBuffer& b, uint64_t f, uint64_t n, const std::vector<uint8_t>&) {
         for (auto& x : b.Span(f, n)) x = 0x00;
       }},
      {"Set",
       [](DataBuffer& b, uint64_t f, uint64_t n, const std::vector<uint8_t>&) {
         for (uint64_t a = f; a < f + n; ++a) b.Set(a, 0x00);
       }},
  };
  for (const auto& [name, write] : writers) {
    DataBuffer buf;
    write(buf, first, count, bytes);
    const auto around = buf.Range(0, 3 * kChunk - 1);
    for (uint64_t a = 0; a < around.size(); ++a) {
      const uint8_t expected = a >= first && a < first + count ? 0x00 : 0xFF;
      ASSERT_EQ(around[a], expected) << name << " at " << a;
      ASSERT_EQ(buf.At(a), expected) << name << " at " << a;
    }
    EXPECT_EQ(buf.LastNotErased(0, kLast), static_cast<int64_t>(first + count - 1)) << name;
  }
}

// Erasing part of the data gives back only the chunks it covers whole; the rest stays.
TEST(DataBuffer, PartialEraseKeepsTheDataAroundIt) {
  constexpr uint64_t kChunk = DataBuffer::kChunk;
  DataBuffer buf;
  buf.Fill(0, 4 * kChunk, 0x77);
  buf.Fill(kChunk / 2, 2 * kChunk, 0xFF);  // half of chunk 0, all of chunk 1, half of 2
  EXPECT_EQ(buf.ResidentBytes(), 3 * kChunk);
  for (uint64_t a : {uint64_t{0}, kChunk / 2 - 1, 5 * kChunk / 2, 4 * kChunk - 1}) {
    EXPECT_EQ(buf.At(a), 0x77) << a;
  }
  for (uint64_t a : {kChunk / 2, kChunk, 2 * kChunk, 5 * kChunk / 2 - 1, 4 * kChunk}) {
    EXPECT_EQ(buf.At(a), 0xFF) << a;
  }
  EXPECT_EQ(buf.View(kChunk, kChunk)[17], 0xFF);  // the given-back chunk reads erased again
  EXPECT_EQ(buf.LastNotErased(0, 5 * kChunk / 2 - 1), static_cast<int64_t>(kChunk / 2 - 1));
  EXPECT_EQ(buf.LastNotErased(0, kLast), static_cast<int64_t>(4 * kChunk - 1));
}

// A load after a load reuses the memory the first one held; none of the old bytes show
// through, and what the second load leaves unused is given back once it ends.
TEST(DataBuffer, ARefillReusesTheMemoryAndGivesBackWhatTheLoadLeft) {
  constexpr uint64_t kChunk = DataBuffer::kChunk;
  DataBuffer buf;
  buf.Fill(0, 4 * kChunk, 0x11);
  {
    const auto refill = buf.Refill();
    EXPECT_EQ(buf.ResidentBytes(), 4 * kChunk);
    EXPECT_EQ(buf.LastNotErased(0, kLast), -1);
    EXPECT_EQ(buf.At(kChunk + 5), 0xFF);
    for (uint8_t b : buf.View(3 * kChunk - 8, 16)) EXPECT_EQ(b, 0xFF);
    buf.Write(0, std::vector<uint8_t>(kChunk / 2, 0x22));
    EXPECT_EQ(buf.ResidentBytes(), 4 * kChunk);
  }
  EXPECT_EQ(buf.ResidentBytes(), 3 * kChunk);  // chunk 1 held nothing the load wrote or read
  EXPECT_EQ(buf.At(kChunk / 2 - 1), 0x22);
  EXPECT_EQ(buf.At(kChunk / 2), 0xFF);
  EXPECT_EQ(buf.LastNotErased(0, kLast), static_cast<int64_t>(kChunk / 2 - 1));
  EXPECT_EQ(buf.TouchedFirst(), 0u);
  EXPECT_EQ(buf.TouchedEnd(), kChunk / 2);
}

}  // namespace
