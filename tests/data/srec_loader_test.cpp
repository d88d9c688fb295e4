/*
 * Checks how S-record lines turn into bytes in a buffer and totals in a load state. Some tests
 * hand single lines to ParseSRecord and compare the returned code; others hand whole texts to
 * LoadSRecordText, which leaves its outcome in the state's Refusal and Line. Each test gets its
 * own fixture buffer and state, but calls within a test add to both, so cases that must not affect
 * each other use a fresh state.
 */
#include <gtest/gtest.h>

#include "base/data_buffer.h"
#include "data/record_loaders.h"
#include "record_text.h"

using namespace nx::data;
using nxtest::SRecord;

namespace {

class SRecordTest : public ::testing::Test {
 protected:
  // An untouched byte reads 0xFF, so the tests can tell stored from not stored as long as their
  // data avoids that value.
  SRecordTest() { buf.FillAll(0xFF); }
  nx::base::DataBuffer buf;
  LoadState st;
};

TEST_F(SRecordTest, ResultCodesOfSingleRecords) {
  struct Case {
    std::string line;
    uint8_t result;
  };
  // The checksum of S1020000FD is right (02+00+00 gives FD), so only its count can make it short.
  const Case cases[] = {
      {SRecord('1', 2, 0x1234, {1, 2}), kRecordOk},
      {SRecord('2', 3, 0x123456, {1}), kRecordOk},
      {SRecord('3', 4, 0x00123456, {1}), kRecordOk},
      {SRecord('0', 2, 0, {'h', 'd', 'r'}), kRecordOk},
      {"S0 anything at all", kRecordOk},
      {SRecord('5', 2, 3, {}), kRecordOk},
      {SRecord('6', 3, 3, {}), kRecordOk},
      {SRecord('7', 4, 0, {}), kRecordEnd},
      {SRecord('8', 3, 0, {}), kRecordEnd},
      {SRecord('9', 2, 0, {}), kRecordEnd},
      {SRecord('4', 2, 0, {}), kRecordBadType},
      {"SX0300", kRecordBadType},
      {"", kRecordNoMark},
      {"s1050000010200", kRecordNoMark},
      {":00000001FF", kRecordNoMark},
      {"S1050000010201", kRecordBadSum},  // checksum should be F7
      {"S", kRecordShort},
      {"S1", kRecordShort},
      {"S10", kRecordShort},
      {"S105000001", kRecordShort},  // shorter than its count
      {"S1020000FD", kRecordShort},  // count too small for address and checksum
      {"S3040000000", kRecordShort},
      {"S1G50000010200", kRecordBadDigit},
      {"S10500000102 F", kRecordBadDigit},
  };
  for (const auto& c : cases) {
    LoadState fresh;
    EXPECT_EQ(ParseSRecord(c.line, buf, fresh), c.result) << c.line;
  }
}

TEST_F(SRecordTest, DataAtEachAddressWidth) {
  ASSERT_EQ(ParseSRecord(SRecord('1', 2, 0xFFFE, {1, 2}), buf, st), kRecordOk);
  ASSERT_EQ(ParseSRecord(SRecord('2', 3, 0x123456, {3}), buf, st), kRecordOk);
  ASSERT_EQ(ParseSRecord(SRecord('3', 4, 0x08000000, {4, 5}), buf, st), kRecordOk);
  EXPECT_EQ(buf.At(0xFFFE), 1);
  EXPECT_EQ(buf.At(0xFFFF), 2);
  EXPECT_EQ(buf.At(0x123456), 3);
  EXPECT_EQ(buf.At(0x08000001), 5);
  // Start, End and AccSum run on over all three records: End is the address of the last byte
  // itself, and the sum is 1+2+3+4+5.
  EXPECT_EQ(st.Start, 0xFFFEu);
  EXPECT_EQ(st.End, 0x08000001u);
  EXPECT_EQ(st.AccSum, 15u);
}

TEST_F(SRecordTest, BadChecksumStoresFirstBeyondBufferStoresNothing) {
  // 05+00+10+AA+BB is 17A, so the right checksum would be 85, not 00.
  EXPECT_EQ(ParseSRecord("S1050010AABB00", buf, st), kRecordBadSum);
  EXPECT_EQ(buf.At(0x10), 0xAA);
  EXPECT_EQ(st.AccSum, 0xAAu + 0xBB);
  LoadState fresh;
  EXPECT_EQ(ParseSRecord(SRecord('3', 4, 0x08200000, {1, 2}), buf, fresh), kRecordBeyondBuffer);
  // Address plus length wraps to 0 in 32 bits here, and must still count as beyond the buffer.
  EXPECT_EQ(ParseSRecord(SRecord('3', 4, 0xFFFFFFFF, {1}), buf, fresh), kRecordBeyondBuffer);
  EXPECT_EQ(buf.At(0x08200000), 0xFF);
  EXPECT_EQ(fresh.Start, kNoStart);
  // 0x08200000 is the last address: one byte fits, while the two above were refused whole.
  EXPECT_EQ(ParseSRecord(SRecord('3', 4, 0x08200000, {7}), buf, fresh), kRecordOk);
  EXPECT_EQ(buf.At(0x08200000), 7);
}

// Only a termination record ends a load; a failing record refuses the file at its line.
TEST_F(SRecordTest, FailingRecordRefusesTheFileAtItsLine) {
  struct Case {
    std::string text;
    uint8_t refusal;
    uint64_t line;
  };
  const std::string a = SRecord('1', 2, 0x10, {1}) + "\n";
  const std::string b = SRecord('1', 2, 0x20, {2}) + "\n";
  const Case cases[] = {
      {a + "\n" + b + SRecord('9', 2, 0, {}) + "\n", kRecordOk, 4},
      {a + "S1050010AABB00\n" + b, kRecordBadSum, 2},
      {a + a + ":00000001FF\n" + b, kRecordNoMark, 3},
      {a + SRecord('4', 2, 0, {}) + "\n" + b, kRecordBadType, 2},
      {a + "S105000001\n" + b, kRecordShort, 2},
      {a + SRecord('3', 4, 0x08200000, {1, 2}) + "\n" + b, kRecordBeyondBuffer, 2},
  };
  for (const auto& c : cases) {
    // The first case leaves 2 at 0x20, which would fail the later checks for 0xFF.
    buf.FillAll(0xFF);
    LoadState fresh;
    LoadSRecordText(c.text, buf, fresh);
    EXPECT_EQ(fresh.Refusal, c.refusal) << c.text;
    EXPECT_EQ(fresh.Line, c.line) << c.text;
    EXPECT_EQ(buf.At(0x20), c.refusal == kRecordOk ? 2 : 0xFF) << c.text;
  }
}

TEST_F(SRecordTest, LoadEndsAtTheTerminationRecord) {
  const std::string text = SRecord('0', 2, 0, {}) + "\n" + SRecord('1', 2, 0x10, {1}) + "\n" +
                           SRecord('9', 2, 0, {}) + "\n" + SRecord('1', 2, 0x20, {2}) + "\n";
  LoadSRecordText(text, buf, st);
  EXPECT_EQ(buf.At(0x10), 1);
  EXPECT_EQ(buf.At(0x20), 0xFF);
  EXPECT_EQ(st.Start, 0x10u);
  // Reading on past the S9 record would have moved End to 0x20.
  EXPECT_EQ(st.End, 0x10u);
}

}  // namespace
