/*
 * Checks how an address range becomes a hex grid with an address in column 0, sixteen bytes in
 * columns 1 to 16 and their characters in column 17. HexGridLayout is tested by itself for row
 * counts, headers and characters, then against a test session's data buffer for cell texts.
 * FillHexViewer then runs on the session's controls, whose row and fill counts show its effect.
 */
#include "data/hex_viewer.h"

#include <gtest/gtest.h>

#include "data_fixture.h"

using namespace nx;
using data::HexGridLayout;

namespace {

TEST(HexGridLayout, RowsCoverTheRangeInSixteens) {
  struct Case {
    uint32_t first, last;
    uint64_t rows;
  };
  // Both ends are inclusive, so 0 to 0x100 is 257 bytes and takes a 17th row for the last one. A
  // last address below the first gives 0 rows, and so does the whole 32-bit range.
  const Case cases[] = {
      {0, 0x100, 17},     {0, 0xFF, 16},         {0x10, 0x10, 1},           {5, 4, 0},
      {0, 0xFFFFFFFF, 0}, {0, 0x20FFFF, 135168}, {0, 0x7FFFFFFF, 0x8000000}};
  for (const auto& c : cases) {
    EXPECT_EQ(HexGridLayout(c.first, c.last).Rows(), c.rows) << c.first << " " << c.last;
  }
}

TEST(HexGridLayout, HeaderCells) {
  EXPECT_EQ(HexGridLayout::HeaderText(0), "");
  EXPECT_EQ(HexGridLayout::HeaderText(1), "  0");
  EXPECT_EQ(HexGridLayout::HeaderText(16), "  f");
  EXPECT_EQ(HexGridLayout::HeaderText(17), "");
}

TEST(HexGridLayout, CharacterViewBoundaries) {
  struct Case {
    uint8_t b;
    char shown;
  };
  const Case cases[] = {{0x1F, '.'},    {0x20, ' '}, {0x41, 'A'}, {0x7E, '~'},
                        {0x7F, '\x7F'}, {0x80, '.'}, {0xFF, '.'}, {0x00, '.'}};
  for (const auto& c : cases) EXPECT_EQ(HexGridLayout::CharView(c.b), c.shown) << int(c.b);
}

class HexGrid : public nxtest::DataTest {};

TEST_F(HexGrid, CellsShowTheBufferAndTheLastRowIsFull) {
  for (uint32_t a = 0; a < 0x20; ++a)
    s.Data.DataBuf.Set(0x1000 + a, static_cast<uint8_t>(0x30 + a));
  s.Data.DataBuf.Set(0x1001, 0x7F);
  const HexGridLayout grid(0x1000, 0x1010);  // 0x11 bytes: two rows
  ASSERT_EQ(grid.Rows(), 2u);
  EXPECT_EQ(grid.CellText(s.Data.DataBuf, 0, 0), "0x00001000");
  EXPECT_EQ(grid.CellText(s.Data.DataBuf, 0, 1), "30");
  EXPECT_EQ(grid.CellText(s.Data.DataBuf, 0, 2), "7f");
  EXPECT_EQ(grid.CellText(s.Data.DataBuf, 0, 16), "3f");
  // The literal is split because a hex escape takes in the hex digits that follow it: unsplit,
  // \x7F would run on through 23456789.
  EXPECT_EQ(grid.CellText(s.Data.DataBuf, 0, 17),
            "0\x7F"
            "23456789:;<=>?");
  EXPECT_EQ(grid.CellText(s.Data.DataBuf, 1, 0), "0x00001010");
  EXPECT_EQ(grid.CellText(s.Data.DataBuf, 1, 16), "4f");  // past the range end, still shown
  EXPECT_EQ(grid.CellText(s.Data.DataBuf, 1, 18), "");
}

TEST_F(HexGrid, RowsAtTheBufferEndShowErasedBytes) {
  const HexGridLayout grid(0x8200000, 0x8200000);
  EXPECT_EQ(grid.CellText(s.Data.DataBuf, 0, 1), "ff");
  EXPECT_EQ(grid.CellText(s.Data.DataBuf, 0, 16), "ff");  // beyond the buffer: nothing read
}

TEST_F(HexGrid, FillShowsTheTabAndStartsTheViewOver) {
  data::FillHexViewer(s, 0, 0x100);
  EXPECT_TRUE(s.Ctl.TabSheetFlash.TabVisible);
  EXPECT_EQ(s.Ctl.HexViewer.Rows, 17u);
  const auto fills = s.Ctl.HexViewer.Fills;
  // An empty range shows no rows but still counts as a fill.
  data::FillHexViewer(s, 0x10, 0x0F);
  EXPECT_EQ(s.Ctl.HexViewer.Rows, 0u);
  EXPECT_EQ(s.Ctl.HexViewer.Fills, fills + 1);
}

}  // namespace
