#include <gtest/gtest.h>

#include <random>

#include "base/data_buffer.h"
#include "base/text_format.h"
#include "data/hex_digits.h"
#include "data/record_loaders.h"

using namespace nx::data;

namespace {

class TxtTest : public ::testing::Test {
 protected:
  TxtTest() { buf.FillAll(0xFF); }
  void Load(const std::string& text) { LoadTxtText(text, buf, st); }
  nx::base::DataBuffer buf;
  LoadState st;
};

TEST_F(TxtTest, AddressLineThenBytesThenQ) {
  Load("@1000\n01 02 03\nq\n@2000\n04\n");
  EXPECT_EQ(buf.At(0x1000), 1);
  EXPECT_EQ(buf.At(0x1002), 3);
  EXPECT_EQ(buf.At(0x2000), 0xFF);
  EXPECT_EQ(st.Start, 0x1000u);
  EXPECT_EQ(st.AccSum, 6u);
}

// Blanks after an address were once read as digits (0xF0 each); they are no part of it.
TEST_F(TxtTest, TrailingBlankOnTheAddressLineIsNoDigit) {
  Load("@1000 \n01\n");
  EXPECT_EQ(st.Refusal, kRecordOk);
  EXPECT_EQ(st.Start, 0x1000u);
  EXPECT_EQ(buf.At(0x1000), 1);
}

TEST_F(TxtTest, BytesBeforeAnyAddressGoToZeroAndStartStaysUnset) {
  Load("AA BB\n");
  EXPECT_EQ(buf.At(0), 0xAA);
  EXPECT_EQ(buf.At(1), 0xBB);
  EXPECT_EQ(st.Start, kNoStart);
}

TEST_F(TxtTest, LinesAreReadAsTheyComeAndPositionsRunOn) {
  Load("   @10\n0102  0304\n   05\n\n@8\n  q\n@0\n99\n");
  EXPECT_EQ(buf.At(0x10), 1);
  EXPECT_EQ(buf.At(0x11), 2);
  EXPECT_EQ(buf.At(0x12), 3);
  EXPECT_EQ(buf.At(0x13), 4);
  EXPECT_EQ(buf.At(0x14), 5);
  EXPECT_EQ(buf.At(0), 0xFF);  // "  q" stopped the load
  EXPECT_EQ(st.Start, 0x8u);
}

// A line that cannot be read whole refuses the file at that line, before any of its bytes
// is stored: a lone digit, a character that is no digit, or a line longer than the 255
// characters a line is read over.
TEST_F(TxtTest, UnreadableLineRefusesTheFile) {
  struct Case {
    std::string text;
    uint8_t refusal;
    uint64_t line;
  };
  const Case cases[] = {
      {"@0\n01 0\n", kRecordOddDigits, 2},
      {"@0\n010\n", kRecordOddDigits, 2},
      {"@0\n01 0G\n", kRecordBadDigit, 2},
      {"@0\n01\t02\n", kRecordBadDigit, 2},
      {"@0\n@1X\n01\n", kRecordBadDigit, 2},
      {"@0\n@\n01\n", kRecordShort, 2},
      {"@100000000\n02\n", kRecordBeyondBuffer, 1},
      {"@0\n" + std::string(256, '1') + "\n", kRecordLongLine, 2},
      {"@0\n" + std::string(254, '1') + "\n@00000000010\n02\nq\n", kRecordOk, 5},
  };
  for (const auto& c : cases) {
    buf.FillAll(0xFF);
    LoadState fresh;
    LoadTxtText(c.text, buf, fresh);
    EXPECT_EQ(fresh.Refusal, c.refusal) << c.text;
    EXPECT_EQ(fresh.Line, c.line) << c.text;
    if (c.refusal != kRecordOk) {
      EXPECT_EQ(buf.At(0), 0xFF) << c.text;
    }
  }
}

// Rows of 16 pairs have their digits checked as they are decoded: one bad character or
// misplaced blank anywhere in them refuses the line before any of its bytes is stored.
TEST_F(TxtTest, BadCharacterInARowRefusesTheLine) {
  std::string row;
  for (int k = 0; k < 16; ++k) row += nx::base::Format(k < 15 ? "%02X " : "%02X", 0xC0 + k);
  struct Case {
    std::string line;
    char put;
    uint8_t refusal;
  };
  const Case cases[] = {
      {row, 'G', kRecordBadDigit},
      {row, ':', kRecordBadDigit},
      {row + " " + row, '/', kRecordBadDigit},
      {row + " " + row + " ", '@', kRecordBadDigit},
      {row + " " + row, ' ', kRecordOddDigits},
  };
  for (const auto& c : cases) {
    for (size_t at = 0; at < c.line.size(); ++at) {
      if (c.line[at] == ' ' || (at == 0 && c.put == ' ')) continue;
      std::string spoilt = c.line;
      spoilt[at] = c.put;
      buf.FillAll(0xFF);
      LoadState fresh;
      LoadTxtText("@10\n" + spoilt + "\n", buf, fresh);
      ASSERT_EQ(fresh.Refusal, c.refusal) << spoilt;
      EXPECT_EQ(fresh.Line, 2u) << spoilt;
      EXPECT_EQ(buf.At(0x10), 0xFF) << spoilt;
      EXPECT_EQ(fresh.AccSum, 0u) << spoilt;
    }
  }
  LoadTxtText("@10\n" + row + " " + row + " \n", buf, st);
  EXPECT_EQ(st.Refusal, kRecordOk);
  EXPECT_EQ(st.Position, 0x30u);
  EXPECT_EQ(buf.At(0x2F), 0xCF);
}

// Rows of 16 pairs take a vector path; whatever the characters, it must give what the
// character-by-character rule gives: blanks skipped, every other two characters one byte.
TEST_F(TxtTest, RowsDecodeAsTheCharacterRuleSays) {
  std::mt19937 rng(11);
  const std::string alphabet = "0123456789abcdefABCDEF  gZ\t@q";
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    for (int k = 0; k < 16; ++k) {
      line += alphabet[rng() % 22];
      line += alphabet[rng() % 22];
      if (k < 15) line += ' ';
    }
    // Disturb the layout now and then: a blank or an odd character anywhere.
    const int changes = static_cast<int>(rng() % 3);
    for (int c = 0; c < changes; ++c) line[rng() % line.size()] = alphabet[rng() % alphabet.size()];
    if (rng() % 4 == 0) line += " " + line;
    if (line[0] == '@' || line[0] == 'q' || line[0] == ' ') line[0] = '0';

    std::vector<uint8_t> expected;
    for (size_t i = 0; i < line.size();) {
      if (line[i] == ' ') {
        ++i;
      } else if (i + 1 < line.size()) {
        expected.push_back(HexByteValue(line[i], line[i + 1]));
        i += 2;
      } else {
        break;
      }
    }
    LoadState fresh;
    fresh.Position = 0x100;
    buf.FillAll(0xFF);
    ASSERT_TRUE(ParseTxtLine(line, line.size(), buf, fresh)) << line;
    ASSERT_EQ(fresh.Position, 0x100 + expected.size()) << line;
    for (size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(buf.At(0x100 + k), expected[k]) << line << " byte " << k;
    }
    uint32_t sum = 0;
    for (uint8_t b : expected) sum += b;
    EXPECT_EQ(fresh.AccSum, sum) << line;
  }
}

TEST_F(TxtTest, ByteBeyondTheBufferRefusesTheFile) {
  Load("@81FFFFE\n01 02 03 04\n@0\n05\n");
  EXPECT_EQ(buf.At(0x81FFFFE), 1);
  EXPECT_EQ(buf.At(0x8200000), 3);
  EXPECT_EQ(buf.At(0), 0xFF);
  EXPECT_EQ(st.AccSum, 6u);
  EXPECT_EQ(st.Refusal, kRecordBeyondBuffer);
  EXPECT_EQ(st.Line, 2u);

  LoadState far;
  LoadTxtText("@FFFFFFFF\n01\n@0\n02\n", buf, far);
  EXPECT_EQ(buf.At(0), 0xFF);
  EXPECT_EQ(far.Start, 0xFFFFFFFFu);
  EXPECT_EQ(far.Refusal, kRecordBeyondBuffer);
}

// A row of 16 pairs that runs past the buffer's end stores what fits and refuses the file,
// as any other line does; one that just fits is stored whole.
TEST_F(TxtTest, RowAtTheBufferEnd) {
  std::string row;
  for (int k = 0; k < 16; ++k) row += nx::base::Format(k < 15 ? "%02X " : "%02X", k + 1);
  Load("@81FFFF8\n" + row + "\n@0\n05\n");
  EXPECT_EQ(buf.At(0x81FFFF8), 1);
  EXPECT_EQ(buf.At(0x8200000), 9);
  EXPECT_EQ(st.AccSum, 45u);
  EXPECT_EQ(st.Refusal, kRecordBeyondBuffer);
  EXPECT_EQ(st.Line, 2u);
  EXPECT_EQ(buf.At(0), 0xFF);

  LoadState fits;
  LoadTxtText("@81FFFF1\n" + row + "\n", buf, fits);
  EXPECT_EQ(fits.Refusal, kRecordOk);
  EXPECT_EQ(fits.Position, 0x8200001u);
  EXPECT_EQ(buf.At(0x8200000), 16);
}

TEST_F(TxtTest, BytesBeyondTheLimitAreCounted) {
  st.Limit = 0x200;
  Load("@1FE\n01 02 03 04\n@400\n05\n@0\n06\n");
  EXPECT_EQ(st.Refusal, kRecordOk);
  EXPECT_EQ(st.Stored, 6u);
  EXPECT_EQ(st.Beyond, 3u);
  EXPECT_EQ(st.BeyondFrom, 0x200u);
}

}  // namespace
