/*
 * Checks the link's byte sums, its SLIP-style framing and its reply checks in two ways: tables of
 * bytes with known results, and random data compared with the simple reference versions in
 * namespace plain. A packet goes through Encode, which adds delimiters, escapes and trailer, and
 * then through Decode, which returns the status, the packet and the bytes left in the source. The
 * random engines have fixed seeds, so a failure comes back with the same data on the next run.
 * Ranges passed to the sums include both ends, which is why calls end at size - 1.
 */
#include "link/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/codec_plain.h"

using namespace nx::link;

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps the low byte of each draw. The standard fixes the output of mt19937, so a seed gives the
// same bytes on every platform.
Bytes RandomBytes(std::mt19937& rng, size_t n) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

// Random bytes where roughly one in `one_in` is 0xC0 or 0xDB.
Bytes RandomPacket(std::mt19937& rng, size_t n, unsigned one_in) {
  Bytes b = RandomBytes(rng, n);
  // With one_in = 1 every byte is replaced, as rng() % 1 is 0. With a very large one_in nearly all
  // specials left are those plain random bytes hold by chance, 2 values in 256.
  for (auto& x : b) {
    if (rng() % one_in == 0) x = (rng() & 1) ? kFrameEnd : kFrameEsc;
  }
  return b;
}

// A packet as the programmer sends it: 8-byte header with payload length, payload, check.
Bytes MakeReply(const Bytes& payload, uint16_t length_field) {
  // The length goes low byte first: 4096 gives 0x00, 0x10. It is a separate argument so that a
  // test can state a length the payload does not have.
  Bytes p = {0x95,
             0x00,
             0x00,
             0x00,
             0x20,
             0x01,
             static_cast<uint8_t>(length_field & 0xFF),
             static_cast<uint8_t>(length_field >> 8)};
  p.insert(p.end(), payload.begin(), payload.end());
  // The check value covers header and payload, so it must be computed before its own two bytes are
  // appended, again low byte first.
  const uint16_t check = nx::base::FrameCheck16(p, 0, p.size() - 1);
  p.push_back(static_cast<uint8_t>(check & 0xFF));
  p.push_back(static_cast<uint8_t>(check >> 8));
  return p;
}
Bytes MakeReply(const Bytes& payload) {
  return MakeReply(payload, static_cast<uint16_t>(payload.size()));
}

Bytes Encode(const Bytes& packet) {
  // The buffer has to hold the worst case, since SlipEncode refuses a smaller one even when the
  // frame would fit. A refusal returns 0 and so yields an empty vector.
  Bytes out(EncodedSizeBound(packet.size()));
  out.resize(SlipEncode(packet, out));
  return out;
}

struct Decoded {
  uint8_t status;
  Bytes packet;
  Bytes rest;  // what is left in the source
};

// Takes the source by value because SlipDecode changes it: consumed bytes go, the rest moves to
// the front and count drops to what is left. The count has 16 bits, so a source must stay below
// 65536 bytes.
Decoded Decode(Bytes src, size_t dst_size = 8192) {
  auto count = static_cast<uint16_t>(src.size());
  Bytes dst(dst_size);
  // A start value no case expects: if the decoder left the length unwritten, the packet would come
  // out 48879 bytes long and the comparison would fail.
  uint16_t len = 0xBEEF;
  const uint8_t status = SlipDecode(src, count, dst, len);
  dst.resize(len);
  src.resize(count);
  return {status, dst, src};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// ---------------------------------------------------------------- FrameCheck16

TEST(FrameCheck16, WorkedExamples) {
  // A single byte is its own check value. The last row's result 0x02CD returns in the first frame
  // of the SlipEncode examples, where it follows the same ten bytes as CD 02.
  const struct {
    Bytes bytes;
    uint16_t expected;
  } cases[] = {
      {{0x61, 0x62, 0x63}, 0x2543},
      {{0x00}, 0x0000},
      {{0x5A}, 0x005A},
      {{0xFF}, 0x00FF},
      {{0x8A, 0x52, 0x45, 0x53, 0x54, 0xA8, 0x02, 0x00, 0x00, 0x00}, 0x02CD},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nx::base::FrameCheck16(c.bytes, 0, c.bytes.size() - 1), c.expected);
  }
}

// Bad ranges give 0 instead of failing, and an end past the data is clipped, so UINT64_MAX means
// "to the last byte". The empty span with range 0 to 0 also gives 0, its start already lying past
// the bytes.
TEST(FrameCheck16, RangeRules) {
  const Bytes abc = {0x61, 0x62, 0x63};
  EXPECT_EQ(nx::base::FrameCheck16(abc, 1, 0), 0) << "end below start";
  EXPECT_EQ(nx::base::FrameCheck16(abc, 3, 10), 0) << "start past the bytes";
  EXPECT_EQ(nx::base::FrameCheck16(abc, 0, UINT64_MAX), 0x2543) << "end clipped to the bytes";
  EXPECT_EQ(nx::base::FrameCheck16(abc, 1, 1), 0x62);
  EXPECT_EQ(nx::base::FrameCheck16({}, 0, 0), 0);
}

TEST(FrameCheck16, StartAbove24BitsGivesZeroButEndMayPassIt) {
  // 0x1000000 is 2^24, the first start that is refused. The last one accepted, 0xFFFFFF, may still
  // read beyond that mark: its range here is 65 bytes long.
  Bytes big(0x1000000 + 64, 0x5A);
  EXPECT_EQ(nx::base::FrameCheck16(big, 0x1000000, 0x1000000), 0);
  EXPECT_EQ(nx::base::FrameCheck16(big, 0x1000000, big.size() - 1), 0);
  const std::span<const uint8_t> tail(big.data() + 0xFFFFFF, big.size() - 0xFFFFFF);
  EXPECT_EQ(nx::base::FrameCheck16(big, 0xFFFFFF, big.size() - 1), plain::FrameCheck16(tail));
  // Without this the comparison above could pass with 0 on both sides, which is also the answer
  // for a refused start.
  EXPECT_NE(plain::FrameCheck16(tail), 0);
}

// The fast form folds 32 bytes at a time: every length around and across the fold, from
// every alignment, must give what one shift per byte gives.
TEST(FrameCheck16, MatchesOneShiftPerByteForEveryLengthAndAlignment) {
  std::mt19937 rng(1);
  const Bytes data = RandomBytes(rng, 4096);
  // Sixty-four consecutive starts cover every alignment up to 64 bytes wherever the vector's
  // storage begins. The highest index read is 63 + 299 = 362, well inside the data.
  for (size_t start = 0; start < 64; ++start) {
    for (size_t len = 1; len <= 300; ++len) {
      const std::span<const uint8_t> range(data.data() + start, len);
      ASSERT_EQ(nx::base::FrameCheck16(data, start, start + len - 1), plain::FrameCheck16(range))
          << "start " << start << " length " << len;
    }
  }
}

TEST(FrameCheck16, MatchesOneShiftPerByteOnLargeAndExtremeData) {
  std::mt19937 rng(2);
  // The constant fills complement the random megabyte: 0xFF sets every bit, 0x00 must stay 0 over
  // any length, and 0x80 and 0x01 set just the top or the bottom bit of each byte.
  const Bytes patterns[] = {
      RandomBytes(rng, 1 << 20), Bytes(100000, 0xFF), Bytes(100000, 0x00),
      Bytes(100000, 0x80),       Bytes(100000, 0x01),
  };
  for (const auto& data : patterns) {
    EXPECT_EQ(nx::base::FrameCheck16(data, 0, data.size() - 1), plain::FrameCheck16(data));
  }
  const Bytes& r = patterns[0];
  for (int k = 0; k < 200; ++k) {
    const size_t a = rng() % r.size();
    // The modulus is at least 1 because a < r.size(), and b is at most r.size() - 1. Both ends
    // count, hence the length b - a + 1.
    const size_t b = a + rng() % (r.size() - a);
    ASSERT_EQ(nx::base::FrameCheck16(r, a, b), plain::FrameCheck16({r.data() + a, b - a + 1}));
  }
}

// ------------------------------------------------------------ NegSum16, ByteSum32

TEST(NegSum16, Examples) {
  EXPECT_EQ(nx::base::NegSum16(Bytes{0x01, 0x02}, 0, 1), 0xFFFD);
  EXPECT_EQ(nx::base::NegSum16(Bytes(512, 0x80), 0, 511), 0) << "sum 0x10000";
  EXPECT_EQ(nx::base::NegSum16(Bytes{0x01, 0x02}, 1, 0), 0) << "end below start";
  EXPECT_EQ(nx::base::NegSum16(Bytes{0x01}, 0, 0), 0xFFFF);
}

TEST(NegSum16, StartAbove24BitsGivesZero) {
  Bytes big(0x1000000 + 2, 0x01);
  EXPECT_EQ(nx::base::NegSum16(big, 0x1000000, 0x1000001), 0);
  // The start is one below the bound, so the three bytes of 0x01 up to 0x1000001 are summed and
  // negated: 0x10000 - 3.
  EXPECT_EQ(nx::base::NegSum16(big, 0xFFFFFF, 0x1000001), 0xFFFD);
}

TEST(ByteSum32, Examples) {
  // 0x01 + 0x02 + 0xFF = 0x102, so the sum is not cut to 8 bits. A reversed range or a start past
  // the end gives 0, and an end past the data is clipped.
  EXPECT_EQ(nx::base::ByteSum32(Bytes{0x01, 0x02, 0xFF}, 0, 2), 0x102u);
  EXPECT_EQ(nx::base::ByteSum32(Bytes{0x01, 0x02}, 1, 0), 0u);
  EXPECT_EQ(nx::base::ByteSum32(Bytes{0x01, 0x02}, 2, 5), 0u);
  EXPECT_EQ(nx::base::ByteSum32(Bytes{0x01, 0x02}, 0, UINT64_MAX), 3u);
}

TEST(ByteSum32, WrapsAt32BitsAndHasNoOffsetBound) {
  // 255 * 0x1010102 = 2^32 + 254.
  const Bytes ff(0x1010102 + 3, 0xFF);
  // The range holds 0x1010102 bytes, just enough to pass 2^32 once and leave 254.
  EXPECT_EQ(nx::base::ByteSum32(ff, 0, 0x1010101), 254u);
  // This start lies above 2^24, where the two 16-bit functions return 0. ByteSum32 still adds its
  // four bytes: 4 * 255 = 1020.
  EXPECT_EQ(nx::base::ByteSum32(ff, 0x1010101, 0x1010104), 4u * 0xFF);
}

TEST(ByteSum32, MatchesPlainSumForEveryLengthAndAlignment) {
  std::mt19937 rng(3);
  const Bytes data = RandomBytes(rng, 8192);
  for (size_t start = 0; start < 64; ++start) {
    // Each length up to 300 is tried, then steps of 37 up to 596, which keeps the run short while
    // still reaching longer ranges.
    for (size_t len = 1; len <= 600; len += (len < 300 ? 1 : 37)) {
      const std::span<const uint8_t> range(data.data() + start, len);
      ASSERT_EQ(nx::base::ByteSum32(data, start, start + len - 1), plain::ByteSum32(range))
          << "start " << start << " length " << len;
      // The expected value is derived from the plain sum. When its low 16 bits are zero, 0x10000 -
      // 0 is cut to 0 by the cast, matching NegSum16.
      ASSERT_EQ(nx::base::NegSum16(data, start, start + len - 1),
                static_cast<uint16_t>(0x10000 - (plain::ByteSum32(range) & 0xFFFF)));
    }
  }
  EXPECT_EQ(nx::base::ByteSum32(data, 0, data.size() - 1), plain::ByteSum32(data));
}

// ------------------------------------------------------------------ SlipEncode

TEST(SlipEncode, WorkedExamples) {
  // 0xC0 becomes DB DC and 0xDB becomes DB DD, while 0xDD on its own passes unchanged. The second
  // packet has 4 bytes, two of them escaped: 4 + 2 plus two delimiters and five trailer bytes is
  // 13.
  const struct {
    Bytes packet;
    Bytes frame;
  } cases[] = {
      {{0x8A, 0x52, 0x45, 0x53, 0x54, 0xA8, 0x02, 0x00, 0x00, 0x00, 0xCD, 0x02},
       {0xC0, 0x8A, 0x52, 0x45, 0x53, 0x54, 0xA8, 0x02, 0x00, 0x00, 0x00, 0xCD, 0x02, 0xC0, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF}},
      {{0x01, 0xC0, 0xDB, 0x02},
       {0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0x02, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {{0xC0}, {0xC0, 0xDB, 0xDC, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {{0xDD}, {0xC0, 0xDD, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) EXPECT_EQ(Encode(c.packet), c.frame);
}

TEST(SlipEncode, RefusesBadLengthsAndShortOutput) {
  // Sized for one byte more than the limit, so the refusal of kMaxPacket + 1 comes from the length
  // and not from lack of room.
  Bytes out(EncodedSizeBound(kMaxPacket + 1));
  EXPECT_EQ(SlipEncode({}, out), 0u);
  EXPECT_EQ(SlipEncode(Bytes(kMaxPacket + 1), out), 0u);
  // Ten zero bytes need no escapes and would make a frame of 17 bytes. The refusal shows that room
  // is measured against the worst case, not against the packet at hand.
  Bytes small(EncodedSizeBound(10) - 1);
  EXPECT_EQ(SlipEncode(Bytes(10), small), 0u);
}

// Every length around the 16- and 32-byte blocks, at every density of bytes to escape, must
// give the bytewise frame, n + 7 bytes plus one per escaped byte.
TEST(SlipEncode, MatchesBytewiseFramingAtEveryDensity) {
  std::mt19937 rng(4);
  // From every byte escaped, through mixed blocks, down to almost none, so that blocks with and
  // without specials both occur.
  const unsigned densities[] = {1, 2, 3, 8, 40, 1000000};
  for (unsigned one_in : densities) {
    for (size_t n = 1; n <= 200; ++n) {
      const Bytes packet = RandomPacket(rng, n, one_in);
      Bytes expected(EncodedSizeBound(n));
      expected.resize(plain::SlipEncode(packet, expected));
      const auto specials =
          static_cast<size_t>(std::count_if(packet.begin(), packet.end(), [](uint8_t b) {
            return b == kFrameEnd || b == kFrameEsc;
          }));
      const Bytes frame = Encode(packet);
      ASSERT_EQ(frame, expected) << "length " << n << " density 1/" << one_in;
      // Checks the length by counting specials in the packet, so it does not depend on the
      // reference encoder being right.
      ASSERT_EQ(frame.size(), n + 7 + specials);
    }
  }
}

TEST(SlipEncode, LargePacketsMatchBytewiseFraming) {
  std::mt19937 rng(5);
  for (size_t n : {size_t{4096}, size_t{4282}, kMaxPacket}) {
    for (unsigned one_in : {1u, 2u, 128u}) {
      // Plain random bytes already hold 2 specials in 256 values, which is one in 128, so nothing
      // needs to be added for that density.
      const Bytes packet = one_in == 128 ? RandomBytes(rng, n) : RandomPacket(rng, n, one_in);
      Bytes expected(EncodedSizeBound(n));
      expected.resize(plain::SlipEncode(packet, expected));
      ASSERT_EQ(Encode(packet), expected) << "length " << n << " density 1/" << one_in;
    }
  }
  // With every byte doubled the frame fills the bound exactly; a smaller bound would make the
  // encoder's output overflow or be refused.
  Bytes all_escaped(kMaxPacket, kFrameEsc);
  EXPECT_EQ(Encode(all_escaped).size(), EncodedSizeBound(kMaxPacket));
}

// ------------------------------------------------------------------ SlipDecode

const Bytes kEight = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

// Three outcomes leave the source in different states. A good or too short frame is consumed
// through its closing delimiter. A bad escape is consumed only through the offending byte: of C0
// 01 DB 41 42 C0 the last two stay. An incomplete frame consumes nothing, not even the noise
// before it, so a later call with more bytes can still complete it. Eight bytes is the shortest
// packet accepted.
TEST(SlipDecode, Cases) {
  const struct {
    const char* name;
    Bytes src;
    uint8_t status;
    Bytes packet;
    Bytes rest;
  } cases[] = {
      {"doubled opening delimiter is one",
       Cat({{0xC0, 0xC0}, kEight, {0xC0}}),
       kDecodeOk,
       kEight,
       {}},
      {"trailer stays in the source",
       Cat({{0xC0}, kEight, {0xC0, 0xFF, 0xFF}}),
       kDecodeOk,
       kEight,
       {0xFF, 0xFF}},
      {"noise before the frame is consumed with it",
       Cat({{0x11, 0xFF, 0xC0}, kEight, {0xC0}}),
       kDecodeOk,
       kEight,
       {}},
      {"escapes decode",
       {0xC0, 1, 2, 3, 4, 5, 6, 0xDB, 0xDC, 0xDB, 0xDD, 0xC0},
       kDecodeOk,
       {1, 2, 3, 4, 5, 6, 0xC0, 0xDB},
       {}},
      {"seven bytes are bad and consumed",
       {0xC0, 1, 2, 3, 4, 5, 6, 7, 0xC0, 0x55},
       kDecodeBad,
       {1, 2, 3, 4, 5, 6, 7},
       {0x55}},
      {"C0 C0 C0 is an empty frame", {0xC0, 0xC0, 0xC0, 0x55}, kDecodeBad, {}, {0x55}},
      {"bad escape consumes through the offending byte",
       {0xC0, 0x01, 0xDB, 0x41, 0x42, 0xC0},
       kDecodeBad,
       {},
       {0x42, 0xC0}},
      {"0xC0 after an escape is the offending byte",
       {0xC0, 0x01, 0xDB, 0xC0, 0x42},
       kDecodeBad,
       {},
       {0x42}},
      {"no closing delimiter",
       {0x33, 0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       kDecodeIncomplete,
       {},
       {0x33, 0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"escape cut at the end of the source",
       {0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 0xDB},
       kDecodeIncomplete,
       {},
       {0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 0xDB}},
      {"no delimiter at all", {1, 2, 3}, kDecodeIncomplete, {}, {1, 2, 3}},
      {"lone delimiter", {0xC0}, kDecodeIncomplete, {}, {0xC0}},
      {"empty source", {}, kDecodeIncomplete, {}, {}},
      {"second frame waits", Cat({{0xC0}, kEight, {0xC0, 0xC0}, kEight, {0xC0}}), kDecodeOk, kEight,
       Cat({{0xC0}, kEight, {0xC0}})},
  };
  for (const auto& c : cases) {
    const Decoded d = Decode(c.src);
    EXPECT_EQ(d.status, c.status) << c.name;
    EXPECT_EQ(d.packet, c.packet) << c.name;
    EXPECT_EQ(d.rest, c.rest) << c.name;
  }
}

TEST(SlipDecode, FrameLongerThanDestinationIsDroppedNotCut) {
  std::mt19937 rng(6);
  for (size_t n : {size_t{9}, size_t{40}, size_t{100}, size_t{4096}}) {
    for (unsigned one_in : {1u, 3u, 1000000u}) {
      const Bytes packet = RandomPacket(rng, n, one_in);
      const Bytes src = Cat({Encode(packet), {0x77}});
      // n is at least 9, so n - 8 cannot wrap below zero. Each room is smaller than the packet,
      // down to none at all.
      for (size_t cap : {n - 1, n - 8, n / 2, size_t{8}, size_t{0}}) {
        const Decoded d = Decode(src, cap);
        ASSERT_EQ(d.status, kDecodeBad) << "length " << n << " room " << cap;
        ASSERT_TRUE(d.packet.empty());
        // The frame is consumed through its closing delimiter even though its packet was dropped,
        // so the trailer and the next byte are still there for the following call.
        ASSERT_EQ(d.rest, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x77}));
      }
      // Room for exactly n bytes is enough; the decoder needs no spare space in the destination.
      const Decoded exact = Decode(src, n);
      ASSERT_EQ(exact.status, kDecodeOk);
      ASSERT_EQ(exact.packet, packet);
    }
  }
}

TEST(SlipDecode, CountBeyondTheSourceIsClipped) {
  Bytes src = Cat({{0xC0}, kEight});  // no closing delimiter inside the span
  // The source holds 9 bytes. Trusting the count would send the search for a closing delimiter
  // past the end of the vector.
  uint16_t count = 60000;
  Bytes dst(64);
  uint16_t len = 0;
  EXPECT_EQ(SlipDecode(src, count, dst, len), kDecodeIncomplete);
}

TEST(SlipDecode, RoundTripsEncodedPacketsAtEveryDensity) {
  std::mt19937 rng(7);
  for (unsigned one_in : {1u, 2u, 5u, 128u, 1000000u}) {
    // Starts at 8 because the decoder reports a shorter packet as bad even when its frame is well
    // formed.
    for (size_t n = 8; n <= 300; ++n) {
      const Bytes packet = RandomPacket(rng, n, one_in);
      const Decoded d = Decode(Encode(packet));
      ASSERT_EQ(d.status, kDecodeOk) << "length " << n << " density 1/" << one_in;
      ASSERT_EQ(d.packet, packet) << "length " << n << " density 1/" << one_in;
      ASSERT_EQ(d.rest, Bytes(kTrailerLen, 0xFF));
    }
  }
  // Every byte is escaped and so doubled. The frame takes 2 * (kMaxPacket / 2 - 4) + 7 bytes,
  // which is below kMaxPacket.
  const Bytes big = RandomPacket(rng, kMaxPacket / 2 - 4, 1);
  EXPECT_EQ(Decode(Encode(big), kMaxPacket).packet, big);
}

// Byte soup made of the special bytes and a few others, cut anywhere: the decoder must
// agree with the bytewise definition on status, packet and what is left.
TEST(SlipDecode, MatchesBytewiseDecodingOnArbitraryInput) {
  std::mt19937 rng(8);
  const uint8_t alphabet[] = {0xC0, 0xDB, 0xDC, 0xDD, 0x00, 0x41, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    const size_t n = rng() % 300;
    const unsigned mix = rng() % 4;
    Bytes src(n);
    for (auto& b : src) {
      // With mix 0 every byte comes from the alphabet, and the test for 0 also keeps the modulus
      // from being zero. Mixes 1, 2 and 3 take about one byte in 4, 8 and 12 from it.
      b = (mix == 0 || rng() % (mix * 4) == 0) ? alphabet[rng() % 7] : static_cast<uint8_t>(rng());
    }
    const size_t cap = rng() % 320;
    // Each decoder gets its own copy, because decoding consumes the source in place.
    Bytes a_src = src, b_src = src;
    auto a_count = static_cast<uint16_t>(n), b_count = a_count;
    Bytes a_dst(cap), b_dst(cap);
    // Different start values, so a decoder that leaves its length unwritten shows up as a mismatch
    // instead of agreeing by chance.
    uint16_t a_len = 1, b_len = 2;
    const uint8_t a = SlipDecode(a_src, a_count, a_dst, a_len);
    const uint8_t b = plain::SlipDecode(b_src, b_count, b_dst, b_len);
    ASSERT_EQ(a, b) << "round " << round;
    ASSERT_EQ(a_count, b_count) << "round " << round;
    ASSERT_EQ(a_len, b_len) << "round " << round;
    a_src.resize(a_count);
    b_src.resize(b_count);
    ASSERT_EQ(a_src, b_src) << "round " << round;
    // Compares just the decoded bytes; what a decoder leaves in the destination beyond its length
    // is not part of the agreement.
    ASSERT_TRUE(std::equal(a_dst.begin(), a_dst.begin() + a_len, b_dst.begin()));
  }
}

// A run of escape pairs broken by a bad second byte, a delimiter or the end of the source.
TEST(SlipDecode, BrokenEscapeRuns) {
  Bytes pairs;
  for (int i = 0; i < 40; ++i) {
    pairs.push_back(0xDB);
    // Every third pair, starting with the first, decodes to 0xDB and the others to 0xC0, so a
    // decoder that mixes up the two is noticed.
    pairs.push_back(i % 3 ? 0xDC : 0xDD);
  }
  for (size_t at = 0; at < pairs.size(); ++at) {
    for (uint8_t bad : {uint8_t{0x41}, uint8_t{0xC0}, uint8_t{0xDB}}) {
      Bytes src = Cat({{0xC0}, pairs, {0xC0}});
      // The 1 skips the opening delimiter. An even position replaces the lead byte of a pair, an
      // odd one its second byte. 0xDB on an even position changes nothing, which also tests the
      // unbroken run of 40 pairs.
      src[1 + at] = bad;
      Bytes a_src = src, b_src = src;
      auto a_count = static_cast<uint16_t>(src.size()), b_count = a_count;
      Bytes a_dst(64), b_dst(64);
      uint16_t a_len = 0, b_len = 0;
      ASSERT_EQ(SlipDecode(a_src, a_count, a_dst, a_len),
                plain::SlipDecode(b_src, b_count, b_dst, b_len));
      ASSERT_EQ(a_count, b_count);
      ASSERT_EQ(a_len, b_len);
      ASSERT_TRUE(std::equal(a_dst.begin(), a_dst.begin() + a_len, b_dst.begin()));
    }
  }
}

// ------------------------------------------------------------------ CheckReply

TEST(CheckReply, Cases) {
  Bytes block(4096);
  std::mt19937 rng(9);
  for (auto& b : block) b = static_cast<uint8_t>(rng());
  // A lone 0x15 is returned as a result code. As the first of 4096 bytes it is data, and the
  // expected answer is 0.
  block[0] = 0x15;
  Bytes flipped = MakeReply(block);
  // The payload starts after the 8 header bytes, so this flips one bit in its byte 1000 while the
  // check value stays as computed.
  flipped[8 + 1000] ^= 0x10;
  Bytes bad_check = MakeReply({0x00});
  bad_check.back() ^= 0x01;

  // A payload of one or two bytes returns its first byte as the result code; three or more count
  // as data and return 0. Length and check value must hold first, so a header claiming one byte
  // but carrying none is refused although its check value is right.
  const struct {
    const char* name;
    Bytes packet;
    uint8_t expected;
  } cases[] = {
      {"result code 0x15", MakeReply({0x15}), 0x15},
      {"result code 0x06", MakeReply({0x06, 0x00}), 0x06},
      {"result code 0", MakeReply({0x00}), 0x00},
      {"4096 bytes of data", MakeReply(block), 0x00},
      {"three bytes are data", MakeReply({0x45, 0x01, 0x02}), 0x00},
      {"flipped payload bit", flipped, kReplyCheckWrong},
      {"wrong check value", bad_check, kReplyCheckWrong},
      {"shorter than a header", Bytes(7, 0x00), kReplyCheckWrong},
      {"empty", {}, kReplyCheckWrong},
      // Zero bytes carry a zero check value and a zero length field, yet there is no
      // result code before the check value.
      {"8 bytes", Bytes(8, 0x00), kReplyCheckWrong},
      {"9 bytes", Bytes(9, 0x00), kReplyCheckWrong},
      {"10 bytes", Bytes(10, 0x00), kReplyCheckWrong},
      {"length field 1 but no payload", MakeReply({}, 1), kReplyCheckWrong},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckReply(c.packet), c.expected) << c.name;
}

// ------------------------------------------------------------ CheckIdentification

Bytes MakeIdent(const std::string& text, uint8_t n) {
  Bytes p = {0xA3, 0xA5, 0x35, n};
  // Fills the bytes between the length byte and the text with a nonzero value, so that they cannot
  // pass for text or for its ending NUL.
  p.resize(kIdentTextOffset, 0x11);
  p.insert(p.end(), text.begin(), text.end());
  return p;
}

TEST(CheckIdentification, Cases) {
  const std::string full = "VarnixNX-Plus V1.23";
  // The text has 19 characters and the length byte is 18, because n + 1 bytes are read. In the
  // same way 12 yields the 13 characters of "VarnixNX-Plus", and 11 leaves it one short.
  const auto whole = static_cast<uint8_t>(full.size() - 1);
  Bytes wrong_third = MakeIdent(full, whole);
  wrong_third[2] = 0x36;
  Bytes wrong_first = MakeIdent(full, whole);
  wrong_first[0] = 0xA2;

  const struct {
    const char* name;
    Bytes packet;
    std::string expected;
    bool match;
    std::string held;  // the expected text afterwards
  } cases[] = {
      {"text with version suffix", MakeIdent(full, whole), "VarnixNX-Plus", true, full},
      {"older model prefix", MakeIdent(full, whole), "VarnixNX", true, full},
      {"text ends at NUL", MakeIdent(full + '\0' + "junk", 60), "VarnixNX-Plus", true, full},
      {"n + 1 bytes are read", MakeIdent(full, 12), "VarnixNX-Plus", true, "VarnixNX-Plus"},
      {"one character short", MakeIdent(full, 11), "VarnixNX-Plus", false, "VarnixNX-Plus"},
      {"0x80 cuts the text", MakeIdent("VarnixNX\x80-Plus V1", 30), "VarnixNX-Plus", false,
       "VarnixNX-Plus"},
      {"0x80 cut, shorter prefix", MakeIdent("VarnixNX\x80-Plus V1", 30), "VarnixNX", true,
       "VarnixNX"},
      {"control byte cuts the text", MakeIdent("VarnixNX-Plus\x1FV1", 30), "VarnixNX-Plus", true,
       "VarnixNX-Plus"},
      {"0x7F is text", MakeIdent("VarnixNX-Plus\x7F", 13), "VarnixNX-Plus", true,
       "VarnixNX-Plus\x7F"},
      {"case matters", MakeIdent("varnixNX-Plus V1", 15), "VarnixNX-Plus", false, "VarnixNX-Plus"},
      {"text cut by the packet's end", MakeIdent("VarnixNX-Plus V2", 200), "VarnixNX-Plus", true,
       "VarnixNX-Plus V2"},
      {"packet ends before the text", Bytes{0xA3, 0xA5, 0x35, 0x10, 0x00}, "VarnixNX-Plus", false,
       "VarnixNX-Plus"},
  };
  for (const auto& c : cases) {
    // A copy is needed because a match overwrites the text with the one read from the packet,
    // version suffix included. Without a match it stays as it was, which the held column checks.
    std::string expected = c.expected;
    const int r = CheckIdentification(c.packet, expected);
    // Only zero or nonzero is tested for this table; the exact value 15 is required below, for
    // packets whose head is refused before any text is compared.
    EXPECT_EQ(r == 0, c.match) << c.name;
    EXPECT_EQ(expected, c.held) << c.name;
  }

  const struct {
    const char* name;
    Bytes packet;
  } rejected[] = {
      {"third byte not 0x35", wrong_third},
      {"first byte wrong", wrong_first},
      {"zero length byte", MakeIdent(full, 0)},
      {"shorter than four bytes", {0xA3, 0xA5, 0x35}},
  };
  for (const auto& c : rejected) {
    std::string expected = "VarnixNX-Plus";
    EXPECT_EQ(CheckIdentification(c.packet, expected), 15) << c.name;
    EXPECT_EQ(expected, "VarnixNX-Plus") << c.name;
  }
}

}  // namespace
