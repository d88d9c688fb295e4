/*
 * Tests of what happens to the chip range after a load: it is trimmed to the last page with data
 * for some chip families, the grid is shown for others, and a DataFlash image is repacked.
 * ResetChipRange first sets the range from the chip's full size, then ShowDataSummary trims and
 * displays it. TrimToActualData is also called alone, to check its rounding.
 */
#include "data/data_summary.h"

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data_fixture.h"

using namespace nx;

namespace {

using Summary = nxtest::DataTest;

TEST_F(Summary, TrimmingRoundsTheLastDataByteUpToItsPage) {
  struct Case {
    int64_t last_data;  // -1: all erased
    uint32_t start, end, size, kb;
  };
  // A page is 256 bytes: the last data byte at 0x12345 lies in the page ending at 0x123FF, so the
  // size is 0x12400, or 73 KiB. The size counts from address 0 even when the start does not:
  // 0x2FFF + 1 = 0x3000 in the last case.
  const Case cases[] = {
      {-1, 0, 0xFFF, 4096, 4},
      {0x12345, 0, 0x123FF, 0x12400, 73},
      {0x100, 0, 0xFFF, 4096, 4},  // never shorter than 4 KiB
      {0xFFFFF, 0, 0xFFFFF, 0x100000, 1024},
      {-1, 0x2000, 0x2FFF, 0x3000, 12},  // the floor follows the start
  };
  for (const auto& c : cases) {
    s.Data.DataBuf.FillAll(0xFF);
    UseChip(0, 0x100000);
    s.Data.ChipStartAdr = c.start;
    if (c.last_data >= 0) s.Data.DataBuf.Set(static_cast<uint64_t>(c.last_data), 0x00);
    data::TrimToActualData(s);
    EXPECT_EQ(s.Data.ChipEndAdr, c.end) << c.last_data;
    EXPECT_EQ(s.Chip.ChipSize, c.size) << c.last_data;
    EXPECT_EQ(s.Chip.ChipSizeKB, c.kb) << c.last_data;
  }
}

TEST_F(Summary, ChipSmallerThanFourKilobytesIsNotScanned) {
  // The buffer is erased, so the 4 KiB floor would put the end at 0xFFF, past this 2 KiB chip.
  UseChip(0, 0x800);
  data::TrimToActualData(s);
  EXPECT_EQ(s.Data.ChipEndAdr, 0x7FFu);
  EXPECT_EQ(s.Chip.ChipSize, 0x800u);
  EXPECT_EQ(s.Chip.ChipSizeKB, 2u);
}

TEST_F(Summary, TrimmingOnlyForSpiFlashWithoutChipSizeProcessing) {
  struct Case {
    uint8_t family;
    bool cpes;
    uint32_t end;
  };
  const Case cases[] = {{0, false, 0xFFF},    {18, false, 0xFFF},   {0, true, 0xFFFF},
                        {160, false, 0xFFFF}, {176, false, 0xFFFF}, {128, false, 0xFFFF}};
  for (const auto& c : cases) {
    UseChip(c.family, 0x10000);
    s.Ctl.ChkBoxCPES.Checked = c.cpes;
    // Without this reset the summary would find the end address left by the previous case.
    data::ResetChipRange(s);
    data::ShowDataSummary(s);
    EXPECT_EQ(s.Data.ChipEndAdr, c.end) << int(c.family) << c.cpes;
  }
}

TEST_F(Summary, GridOnlyForEepromsAndDataFlash) {
  struct Case {
    uint8_t family;
    bool grid;
  };
  const Case cases[] = {{0, false}, {18, false}, {128, false}, {160, true}, {208, true}};
  for (const auto& c : cases) {
    s.Ctl.TabSheetFlash.TabVisible = false;
    s.Ctl.HexViewer = {};
    UseChip(c.family, 0x100);
    data::ResetChipRange(s);
    data::ShowDataSummary(s);
    EXPECT_EQ(s.Ctl.TabSheetFlash.TabVisible, c.grid) << int(c.family);
    // 0x100 bytes make 16 rows of 16.
    EXPECT_EQ(s.Ctl.HexViewer.Rows, c.grid ? 16u : 0u) << int(c.family);
  }
}

// A DataFlash image of 4096 pages of 528 bytes, each byte telling its page and offset.
TEST_F(Summary, DataFlashPagesAreRepacked) {
  UseChip(32, 0x210000);
  std::vector<uint8_t> image(0x210000);
  for (size_t p = 0; p < 4096; ++p) {
    for (size_t j = 0; j < 528; ++j) image[p * 528 + j] = static_cast<uint8_t>(p * 3 + j);
  }
  h.ui.next_file = WriteFile("df.bin", image);
  data::FileOpenBtnClick(s);

  const auto& buf = s.Data.DataBuf;
  for (size_t p : {0u, 1u, 2u, 1000u, 4095u}) {
    for (size_t j : {0u, 1u, 511u}) {
      // The 512 data bytes of each page close up from address 0 and fill 4096 * 512 = 0x200000
      // bytes. The 16 spare bytes of each page follow in page order, with a second copy from
      // 0x300000.
      ASSERT_EQ(buf.At(p * 512 + j), static_cast<uint8_t>(p * 3 + j)) << p << " " << j;
    }
    for (size_t j : {0u, 15u}) {
      ASSERT_EQ(buf.At(0x200000 + p * 16 + j), static_cast<uint8_t>(p * 3 + 512 + j));
      ASSERT_EQ(buf.At(0x300000 + p * 16 + j), static_cast<uint8_t>(p * 3 + 512 + j));
    }
  }
  // Page 1's data begin at 0x200 and its spare bytes lie at 0x200010..0x20001F.
  EXPECT_EQ(buf.At(0x200), image[528]);
  EXPECT_EQ(buf.At(0x200010), image[528 + 512]);
  EXPECT_EQ(s.Data.ChipEndAdr, 0x20FFFFu);  // no trimming
  EXPECT_EQ(s.Ctl.HexViewer.Rows, 135168u);
  EXPECT_TRUE(s.Ctl.TabSheetFlash.TabVisible);
  // Skips the load line, a blank, the file's two addresses and its sum.
  const auto lines = LogFrom(5);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "> 14:05:09 目标文件首地址 = 0x000000.");
  EXPECT_EQ(lines[2], "> 14:05:09 目标文件尾地址 = 0x20ffff.");
  EXPECT_EQ(lines[3], "> 14:05:09 目标芯片首地址 = 0x000000.");
  EXPECT_EQ(lines[4], "> 14:05:09 目标芯片尾地址 = 0x20ffff.");
  EXPECT_EQ(lines[5], " ");
  EXPECT_FALSE(h.ui.busy);
}

}  // namespace
