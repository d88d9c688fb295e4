/*
 * Sums a range of the data buffer into a 32-bit total, its low 16 bits and a check value, and
 * verifies where they appear. Most tests set bytes and range fields in the fixture's session, call
 * one function, then read the results back from the session's data, status panels and log. Bytes
 * left alone count as 0xFF, so expected sums are mostly a byte count times 0xFF. Both ends of a
 * range are included.
 */
#include "data/checksums.h"

#include <gtest/gtest.h>

#include "base/text_format.h"
#include "data_fixture.h"
#include "link/codec.h"

using namespace nx;

namespace {

using Checksums = nxtest::DataTest;

TEST_F(Checksums, StatusBarAndLogShowTheChipSums) {
  // 4883 erased bytes and one 0x12 sum to 0x0012FFFF.
  const uint32_t last = 4883;
  // The written byte sits on the last address itself, so leaving out the end of the range would
  // lose the 0x12 and give a different sum.
  s.Data.DataBuf.Set(last, 0x12);

  data::UpdateChecksums(s, 0, last);
  const uint16_t crc = base::FrameCheck16(s.Data.DataBuf.View(0, last + 1), 0, last);
  EXPECT_EQ(s.Data.ChipAcc32, 0x0012FFFFu);
  EXPECT_EQ(s.Data.ChipAcc16, 0xFFFF);
  EXPECT_EQ(s.Data.ChipCrc16, crc);
  const std::string crc_text = base::Format("%.4x", crc);
  EXPECT_EQ(s.Ctl.StatusPanels[0], "ACC CheckSum : 0xffff");
  EXPECT_EQ(s.Ctl.StatusPanels[1], std::string("CRC CheckSum : 0x") + crc_text);
  const std::vector<std::string> expected = {
      "> 14:05:09 Chip ACC32 CheckSum  = 0x0012ffff.",
      std::string("> 14:05:09 Chip ACC/CRC CheckSum  = 0xffff/0x") + crc_text + ".",
      "",
  };
  EXPECT_EQ(s.Log.Lines(), expected);
}

// 0x200000 bytes of 0xFF make 0x1FE00000, whose low 16 bits are all zero, so a 16-bit sum of 0
// does not mean an empty range.
TEST_F(Checksums, TwoMebibytesOfErasedBytes) {
  data::UpdateChecksums(s, 0, 0x1FFFFF);
  EXPECT_EQ(s.Data.ChipAcc32, 0x1FE00000u);
  EXPECT_EQ(s.Data.ChipAcc16, 0);
}

TEST_F(Checksums, EmptyAndOutlyingRangesGiveZeroAndReadNothingOutside) {
  struct Case {
    uint32_t first, last;
    uint32_t acc;
  };
  const Case cases[] = {
      {0, 0xFFFFFFFF, 0},                                       // no chip: 0 - 1
      {0x100, 0xFF, 0},          {0x8200000, 0x8200005, 0xFF},  // clipped to the last byte
      {0x9000000, 0x9000005, 0}, {0x7FFFFF00, 0x7FFFFFFF, 0},
  };
  for (const auto& c : cases) {
    data::UpdateChecksums(s, c.first, c.last);
    EXPECT_EQ(s.Data.ChipAcc32, c.acc) << std::hex << c.first << " " << c.last;
  }
  // The check value of a range starting above 16 MiB is 0, as in the frame codec.
  data::UpdateChecksums(s, 0x1000000, 0x1000010);
  // The addition still covers all 17 bytes from 0x1000000 to 0x1000010; only the check value is
  // zero here.
  EXPECT_EQ(s.Data.ChipCrc16, 0);
  EXPECT_EQ(s.Data.ChipAcc32, 17u * 0xFF);
}

// The range keeps its length but moves to zero: 0x1FF - 0x100 makes it 0 to 0xFF. The zero at 0x50
// falls inside it, leaving 255 bytes of 0xFF.
TEST_F(Checksums, ChipRangeShorthandStartsAtZero) {
  s.Data.ChipStartAdr = 0x100;
  s.Data.ChipEndAdr = 0x1FF;
  s.Data.DataBuf.Set(0x50, 0x00);
  data::UpdateChecksums(s);
  EXPECT_EQ(s.Data.ChipAcc32, 0xFFu * 255);
}

// The end address is the chosen length minus one. A loaded file of length 0 wraps to 0xffffffff,
// which is printed as it is and sums to 0.
TEST_F(Checksums, ReadSummaryUsesTheFileLengthWhenDataAreLoaded) {
  struct Case {
    uint8_t loaded;
    uint32_t file_len, read_len;
    std::string end_line;
    uint32_t acc;
  };
  const Case cases[] = {
      {1, 0x100, 0x20, "> 14:05:09 Read Data End Address : 0x000000ff.", 0x100u * 0xFF},
      {0, 0x100, 0x20, "> 14:05:09 Read Data End Address : 0x0000001f.", 0x20u * 0xFF},
      {1, 0, 0x20, "> 14:05:09 Read Data End Address : 0xffffffff.", 0},
  };
  for (const auto& c : cases) {
    s.Log.Clear();
    // A marker value, to show that the read summary leaves the status bar alone.
    s.Ctl.StatusPanels[0] = "kept";
    s.DataLoaded = c.loaded;
    s.Data.FileDataLen = c.file_len;
    s.ReadLen = c.read_len;
    data::ShowReadSummary(s);
    const std::string acc = base::Format("> 14:05:09 Read Chip ACC32 CheckSum  = 0x%.8x.", c.acc);
    const std::vector<std::string> expected = {" ", c.end_line, acc, ""};
    EXPECT_EQ(s.Log.Lines(), expected);
    EXPECT_EQ(s.Data.ChipAcc32, c.acc);
    EXPECT_EQ(s.Ctl.StatusPanels[0], "kept");
  }
}

TEST_F(Checksums, ReadSummaryFillsTheGridForEepromsOnly) {
  UseChip(0, 0x1000);
  s.Data.ChipEndAdr = 0xFFF;
  data::ShowReadSummary(s);
  EXPECT_FALSE(s.Ctl.TabSheetFlash.TabVisible);
  UseChip(160, 0x100);
  s.Data.ChipEndAdr = 0xFF;
  data::ShowReadSummary(s);
  EXPECT_TRUE(s.Ctl.TabSheetFlash.TabVisible);
  // The 0x100 bytes of the chip fill 16 rows of 16 bytes.
  EXPECT_EQ(s.Ctl.HexViewer.Rows, 16u);
}

TEST_F(Checksums, RadioGroupChoosesTheFileSum) {
  s.Ctl.RadioGrpSumDP.ItemIndex = 1;
  data::RadioGrpSumDPClick(s);
  EXPECT_EQ(s.Data.ShowFileSum, 1);
  s.Ctl.RadioGrpSumDP.ItemIndex = 0;
  data::RadioGrpSumDPClick(s);
  EXPECT_EQ(s.Data.ShowFileSum, 0);
}

}  // namespace
