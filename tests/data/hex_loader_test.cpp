#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "base/data_buffer.h"
#include "data/hex_decode.h"
#include "data/hex_digits.h"
#include "data/record_loaders.h"
#include "record_text.h"

using namespace nx::data;
using nxtest::HexData;
using nxtest::HexLinear;
using nxtest::HexRecord;

namespace {

class HexTest : public ::testing::Test {
 protected:
  HexTest() { buf.FillAll(0xFF); }
  nx::base::DataBuffer buf;
  LoadState st;
};

TEST(HexDigits, ConvertWithoutValidation) {
  struct Case {
    char c;
    uint8_t value;
  };
  const Case cases[] = {{'0', 0},  {'9', 9},     {'A', 10},   {'F', 15},     {'a', 10},
                        {'f', 15}, {'G', 16},    {'Z', 35},   {'z', 35},     {' ', 0xF0},
                        {':', 10}, {'\0', 0xD0}, {'@', 0x10}, {'\xFF', 0xCF}};
  for (const auto& c : cases) EXPECT_EQ(HexDigitValue(c.c), c.value) << c.c;
  EXPECT_EQ(HexByteValue('A', '5'), 0xA5);
  EXPECT_EQ(HexByteValue('G', '0'), 0x00);  // 16 * 16 wraps
  EXPECT_EQ(HexByteValue(' ', '1'), 0x01);  // 0xF0 * 16 + 1 modulo 256
  EXPECT_EQ(HexByteValue('1', ' '), 0x00);  // 16 + 0xF0 modulo 256
}

// The vector path must give what the character rule gives, for every character pair.
TEST(HexDigits, DecodeHexBytesEqualsHexByteValue) {
  std::mt19937 rng(5);
  for (size_t n : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 32u, 33u, 255u}) {
    std::string chars(2 * n, ' ');
    for (auto& c : chars) c = static_cast<char>(rng());
    std::vector<uint8_t> out(n + 1, 0xEE);
    uint32_t expected_sum = 0;
    bool digits = true;
    const uint32_t sum = DecodeHexBytes(chars.data(), n, out.data(), digits);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t b = HexByteValue(chars[2 * i], chars[2 * i + 1]);
      ASSERT_EQ(out[i], b) << n << " " << i;
      expected_sum += b;
    }
    EXPECT_EQ(out[n], 0xEE);
    EXPECT_EQ(sum, expected_sum);
  }
}

// The digit check rides the conversion: one character that is no hex digit, wherever it
// stands (in a vector block, in the half block, in the tail), clears the flag; the characters
// around the digit ranges are the ones a range test gets wrong.
TEST(HexDigits, DecodeHexBytesTellsWhetherAllWereDigits) {
  const std::string edges = std::string("/:@G`g \0\x80\xB0\xC6\xE6", 12);
  for (size_t n : {1u, 4u, 7u, 8u, 9u, 12u, 16u, 17u, 28u, 33u, 255u}) {
    std::string chars(2 * n, '0');
    for (size_t i = 0; i < chars.size(); ++i) chars[i] = "0123456789abcdefABCDEF"[i % 22];
    std::vector<uint8_t> out(n);
    bool digits = true;
    DecodeHexBytes(chars.data(), n, out.data(), digits);
    ASSERT_TRUE(digits) << n;
    for (size_t at = 0; at < chars.size(); ++at) {
      for (char bad : edges) {
        std::string spoilt = chars;
        spoilt[at] = bad;
        bool d = true;
        DecodeHexBytes(spoilt.data(), n, out.data(), d);
        ASSERT_FALSE(d) << n << " at " << at << " char " << int(static_cast<uint8_t>(bad));
      }
    }
  }
}

// A row of 16 spaced pairs reads the same on a processor without the vector instructions:
// the same layout refused, the same bytes, sum and digit verdict.
TEST(HexDigits, SpacedRowIsTheSameWithoutVectorInstructions) {
  std::mt19937 rng(17);
  const std::string alphabet = "0123456789abcdefABCDEF  gZ\t@q:/";
  for (int round = 0; round < 4000; ++round) {
    std::string row;
    for (int k = 0; k < 16; ++k) {
      row += alphabet[rng() % 22];
      row += alphabet[rng() % 22];
      row += k < 15 ? ' ' : 'x';
    }
    const int changes = static_cast<int>(rng() % 3);
    for (int c = 0; c < changes; ++c) row[rng() % 47] = alphabet[rng() % alphabet.size()];
    uint8_t vector_out[16] = {}, portable_out[16] = {};
    uint32_t vector_sum = 7, portable_sum = 7;
    bool vector_digits = true, portable_digits = true;
    const bool vector_ok = DecodeSpacedRow(row.data(), vector_out, vector_sum, vector_digits);
    const bool portable_ok =
        detail::DecodeSpacedRowPortable(row.data(), portable_out, portable_sum, portable_digits);
    ASSERT_EQ(vector_ok, portable_ok) << row;
    EXPECT_EQ(vector_sum, portable_sum) << row;
    EXPECT_EQ(vector_digits, portable_digits) << row;
    EXPECT_EQ(std::memcmp(vector_out, portable_out, 16), 0) << row;
  }
}

TEST_F(HexTest, ResultCodesOfSingleRecords) {
  struct Case {
    std::string line;
    uint8_t result;
  };
  const Case cases[] = {
      {HexData(0x0010, {1, 2, 3}), kRecordOk},
      {"", kRecordNoMark},
      {" :00000001FF", kRecordNoMark},
      {":00000001FF", kRecordOk},
      {":00000001ff", kRecordOk},
      {":0000000000", kRecordOk},
      {":00000003FD", kRecordOk},
      {":00000005FB", kRecordOk},
      {":00000006FA", kRecordBadType},
      {":000000FF01", kRecordBadType},
      {HexRecord(0x04, 0x0001, {0, 1}), kRecordBadExtended},
      {HexRecord(0x02, 0x1000, {0, 1}), kRecordBadExtended},
      {":020000040000F9", kRecordBadSum},
      {":0300100001020300", kRecordBadSum},
      {":00000001FE", kRecordBadSum},  // records that carry nothing are checked all the same
      {":04000005000000FFF9", kRecordBadSum},
      // Lines shorter than their record are never read past their end.
      {":", kRecordShort},
      {":0300100", kRecordShort},
      {":020000040001", kRecordShort},
      {":03001000010203", kRecordShort},
      {":0300100001020", kRecordShort},
      {":040000050000", kRecordShort},
      // A character that is no hex digit is not read as one.
      {":03001000010G03E7", kRecordBadDigit},
      {":0300100001 203E7", kRecordBadDigit},
      {":0G0010000102", kRecordBadDigit},
      {":020000040X00F9", kRecordBadDigit},
      {":00000001F ", kRecordBadDigit},
  };
  for (const auto& c : cases) {
    nx::base::DataBuffer& b = buf;
    LoadState fresh;
    EXPECT_EQ(ParseHexRecord(c.line, b, fresh), c.result) << c.line;
  }
}

// The digits are checked as they are decoded, but a record with one bad character is
// refused before any of its bytes reaches the buffer or the sums, wherever that character is.
TEST_F(HexTest, NonDigitAnywhereInARecordStoresNothing) {
  std::vector<uint8_t> data(33);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0xA0 + i);
  struct Case {
    std::string record;
    size_t first;  // the first character that must be a digit
    uint8_t (*parse)(std::string_view, nx::base::DataBuffer&, LoadState&);
  };
  const Case cases[] = {
      {HexData(0x0100, data), 1, ParseHexRecord},
      {nxtest::SRecord('3', 4, 0x0100, data), 2, ParseSRecord},
      {nxtest::SRecord('1', 2, 0x0100, {1, 2, 3}), 2, ParseSRecord},
  };
  for (const auto& c : cases) {
    for (size_t at = c.first; at < c.record.size(); ++at) {
      std::string spoilt = c.record;
      spoilt[at] = 'g';
      LoadState fresh;
      ASSERT_EQ(c.parse(spoilt, buf, fresh), kRecordBadDigit) << spoilt;
      EXPECT_EQ(buf.At(0x100), 0xFF) << spoilt;
      EXPECT_EQ(buf.At(0x120), 0xFF) << spoilt;
      EXPECT_EQ(fresh.AccSum, 0u) << spoilt;
      EXPECT_EQ(fresh.Stored, 0u) << spoilt;
      EXPECT_EQ(fresh.Start, kNoStart) << spoilt;
    }
  }
}

TEST_F(HexTest, DataRecordStoresCountsAndWidensTheRange) {
  ASSERT_EQ(ParseHexRecord(HexData(0x0100, {0x10, 0x20}), buf, st), kRecordOk);
  ASSERT_EQ(ParseHexRecord(HexData(0x0080, {0x01}), buf, st), kRecordOk);
  EXPECT_EQ(buf.At(0x100), 0x10);
  EXPECT_EQ(buf.At(0x101), 0x20);
  EXPECT_EQ(buf.At(0x80), 0x01);
  EXPECT_EQ(st.Start, 0x80u);
  EXPECT_EQ(st.End, 0x101u);
  EXPECT_EQ(st.AccSum, 0x31u);
}

TEST_F(HexTest, BadChecksumStoresTheRecordFirst) {
  EXPECT_EQ(ParseHexRecord(":0300100001020300", buf, st), kRecordBadSum);
  EXPECT_EQ(buf.At(0x10), 1);
  EXPECT_EQ(buf.At(0x12), 3);
  EXPECT_EQ(st.AccSum, 6u);
  EXPECT_EQ(st.End, 0x12u);
}

TEST_F(HexTest, ShortLineStoresNothing) {
  EXPECT_EQ(ParseHexRecord(":03001000010203", buf, st), kRecordShort);
  EXPECT_EQ(buf.At(0x10), 0xFF);
  EXPECT_EQ(st.Start, kNoStart);
  EXPECT_EQ(st.AccSum, 0u);
}

// A record of no bytes names no address that holds data: the range stays as it was.
TEST_F(HexTest, EmptyDataRecordLeavesTheRangeAlone) {
  ASSERT_EQ(ParseHexRecord(HexData(0x0000, {}), buf, st), kRecordOk);
  ASSERT_EQ(ParseHexRecord(HexData(0x0100, {}), buf, st), kRecordOk);
  EXPECT_EQ(st.Start, kNoStart);
  EXPECT_EQ(st.End, 0u);
  EXPECT_EQ(st.Stored, 0u);
}

TEST_F(HexTest, ExtendedAddressesSetTheBase) {
  ASSERT_EQ(ParseHexRecord(":02000004000AF0", buf, st), kRecordOk);
  EXPECT_EQ(st.ExtendedBase, 0x000A0000u);
  ASSERT_EQ(ParseHexRecord(HexData(0x0010, {0x5A}), buf, st), kRecordOk);
  EXPECT_EQ(buf.At(0x000A0010), 0x5A);
  ASSERT_EQ(ParseHexRecord(HexRecord(0x02, 0, {0x12, 0x34}), buf, st), kRecordOk);
  EXPECT_EQ(st.ExtendedBase, 0x12340u);
}

TEST_F(HexTest, RecordBeyondTheBufferStoresNothing) {
  // 0x0820:0xFFFE + 3 bytes ends at 0x8210001, past the last index 0x8200000.
  ASSERT_EQ(ParseHexRecord(HexLinear(0x0820), buf, st), kRecordOk);
  EXPECT_EQ(ParseHexRecord(HexData(0x0000, {1}), buf, st), kRecordOk);  // 0x8200000 fits
  EXPECT_EQ(buf.At(0x8200000), 1);
  EXPECT_EQ(ParseHexRecord(HexData(0x0000, {1, 2}), buf, st), kRecordBeyondBuffer);
  EXPECT_EQ(st.End, 0x8200000u);
  // A base near 4 GiB wraps the 32-bit address: beyond the buffer either way.
  ASSERT_EQ(ParseHexRecord(HexLinear(0xFFFF), buf, st), kRecordOk);
  EXPECT_EQ(ParseHexRecord(HexData(0xFFFF, {1, 2, 3}), buf, st), kRecordBeyondBuffer);
  EXPECT_EQ(st.AccSum, 1u);
}

TEST_F(HexTest, LoadEndsAtTheEndLineAndPassesBlankLines) {
  struct Case {
    std::string text;
    uint32_t start, end;
    uint8_t at0x20;
  };
  const std::string a = HexData(0x10, {1}) + "\n";
  const std::string b = HexData(0x20, {2}) + "\n";
  const Case cases[] = {
      {":00000001FF\n", kNoStart, 0, 0xFF},
      {a + ":00000001FF\n" + b, 0x10, 0x10, 0xFF},
      {a + ":00000001ff\n" + b, 0x10, 0x20, 2},  // lower case is no end line
      {a + "\n" + b, 0x10, 0x20, 2},             // a blank line is passed over
      {a + "  \t\n" + b, 0x10, 0x20, 2},
      {a + ":00000001FF \n" + b, 0x10, 0x20, 2},  // neither is a line with a blank
      {a + "\r\n" + b, 0x10, 0x20, 2},
      {a + b, 0x10, 0x20, 2},
      {HexData(0x10, {1}) + "\r" + HexData(0x20, {2}), 0x10, 0x20, 2},
  };
  for (const auto& c : cases) {
    nx::base::DataBuffer& b2 = buf;
    b2.FillAll(0xFF);
    LoadState fresh;
    LoadIntelHexText(c.text, b2, fresh);
    EXPECT_EQ(fresh.Refusal, kRecordOk) << c.text;
    EXPECT_EQ(fresh.Start, c.start) << c.text;
    EXPECT_EQ(fresh.End, c.end) << c.text;
    EXPECT_EQ(b2.At(0x20), c.at0x20) << c.text;
  }
}

// A file that is not wholly read is refused, with the line that stopped it and why; the
// lines after it are not read.
TEST_F(HexTest, FailingRecordRefusesTheFileAtItsLine) {
  struct Case {
    std::string text;
    uint8_t refusal;
    uint64_t line;
  };
  const std::string a = HexData(0x10, {1}) + "\n";
  const std::string b = HexData(0x20, {2}) + "\n";
  const Case cases[] = {
      {a + a + ":0300100001020300\n" + b, kRecordBadSum, 3},
      {a + "\n" + "garbage\n" + b, kRecordNoMark, 3},
      {a + ":00000006FA\n" + b, kRecordBadType, 2},
      {a + HexRecord(0x04, 0x0001, {0, 1}) + "\n" + b, kRecordBadExtended, 2},
      {a + ":0300100001\n" + b, kRecordShort, 2},
      {a + ":03001000010G03E7\n" + b, kRecordBadDigit, 2},
      {HexLinear(0x0820) + "\n" + HexData(0, {1, 2}) + "\n" + b, kRecordBeyondBuffer, 2},
  };
  for (const auto& c : cases) {
    buf.FillAll(0xFF);
    LoadState fresh;
    LoadIntelHexText(c.text, buf, fresh);
    EXPECT_EQ(fresh.Refusal, c.refusal) << c.text;
    EXPECT_EQ(fresh.Line, c.line) << c.text;
    EXPECT_EQ(buf.At(0x20), 0xFF) << c.text;
  }
}

// Bytes at or above the chip's size are counted, with the lowest of their addresses.
TEST_F(HexTest, BytesBeyondTheLimitAreCounted) {
  st.Limit = 0x200;
  LoadIntelHexText(HexData(0x1F0, std::vector<uint8_t>(0x20, 1)) + "\n" +
                       HexData(0x300, std::vector<uint8_t>(8, 2)) + "\n" + HexData(0x000, {3}) +
                       "\n",
                   buf, st);
  EXPECT_EQ(st.Refusal, kRecordOk);
  EXPECT_EQ(st.Stored, 0x29u);
  EXPECT_EQ(st.Beyond, 0x18u);
  EXPECT_EQ(st.BeyondFrom, 0x200u);
}

}  // namespace
