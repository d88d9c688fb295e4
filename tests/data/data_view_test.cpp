#include "data/data_view.h"

#include <gtest/gtest.h>

#include "data_fixture.h"

using namespace nx;
using data::DataViewForm;
using data::ViewKey;

namespace {

class DataView : public nxtest::DataTest {
 protected:
  DataViewForm form{s};
  uint32_t& offset = s.Data.ViewOffset;
};

TEST_F(DataView, OpensOnlyWithAChosenChip) {
  data::ViewDataBuffer1Click(s);
  EXPECT_TRUE(h.ui.shown.empty());
  s.ChipSelected = 1;
  data::ViewDataBuffer1Click(s);
  ASSERT_EQ(h.ui.shown.size(), 1u);
  EXPECT_EQ(h.ui.shown[0], seams::Dialog::DataView);
}

TEST_F(DataView, ScreenShowsAHeaderAnd32LinesFromTheOffset) {
  s.Data.ChipEndAdr = 0xFFFF;
  s.Data.DataBuf.Set(0x201, 0xAB);
  offset = 0x1234;
  form.FormShow();
  const auto& lines = s.Ctl.DataViewMemo.Lines;
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_EQ(lines[0], "            0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F");
  EXPECT_EQ(lines[1],
            "0x00000000  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff ");
  EXPECT_EQ(lines[32],
            "0x000001f0  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff ");
  form.BitBtnPagDwClick();
  EXPECT_EQ(s.Ctl.DataViewMemo.Lines[1],
            "0x00000200  ff  ab  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff  ff ");
}

TEST_F(DataView, PagingStaysWithinTheChipRange) {
  struct Case {
    uint32_t chip_end, from;
    ViewKey key;
    uint32_t to;
  };
  const Case cases[] = {
      {0x1FFFF, 0x1FC00, ViewKey::PageDown, 0x1FE00},
      {0x1FFFF, 0x1FE00, ViewKey::PageDown, 0x1FE00},
      {0x1FFFF, 0x1FE00, ViewKey::Down, 0x1FE00},
      {0x1FFFF, 0x0, ViewKey::Down, 0x200},
      {0x1FFFF, 0x1000, ViewKey::PageUp, 0xE00},
      {0x1FFFF, 0x200, ViewKey::Up, 0x0},
      {0x1FFFF, 0x1FF, ViewKey::PageUp, 0x0},
      {0x1FFFF, 0x1234, ViewKey::Home, 0x0},
      {0x1FFFF, 0x0, ViewKey::End, 0x1FE00},
      {0xFF, 0x0, ViewKey::End, 0x0},  // a 256-byte EEPROM
      {0xFF, 0x0, ViewKey::PageDown, 0x0},
      {0xFFFFFFFF, 0x0, ViewKey::PageDown, 0x0},  // no chip
      {0xFFFFFFFF, 0x0, ViewKey::End, 0x0},
  };
  for (const auto& c : cases) {
    s.Data.ChipEndAdr = c.chip_end;
    offset = c.from;
    EXPECT_TRUE(form.FormKeyDown(c.key));
    EXPECT_EQ(offset, c.to) << std::hex << c.chip_end << " " << c.from << " " << int(c.key);
  }
  offset = 0x400;
  EXPECT_FALSE(form.FormKeyDown(ViewKey::Other));
  EXPECT_EQ(offset, 0x400u);
}

TEST_F(DataView, GoAlignsTheTypedAddressToSixteen) {
  struct Case {
    uint32_t chip_end;
    std::string text;
    uint32_t to;
  };
  const Case cases[] = {
      {0xFFFFF, "0x12345", 0x12340},  {0xFFFFF, "74565", 0x12340}, {0xFFFFF, "$10", 0x10},
      {0xFFFFF, "0x200000", 0xFFFF0}, {0xFFFFF, "-5", 0x0},        {0xFFFFFFFF, "0x100", 0x0},
  };
  for (const auto& c : cases) {
    s.Data.ChipEndAdr = c.chip_end;
    s.Ctl.EditAddr.Text = c.text;
    form.BitBtnGoClick();
    EXPECT_EQ(offset, c.to) << c.text;
  }
  EXPECT_TRUE(h.ui.error_boxes.empty());
}

TEST_F(DataView, GoWithTextThatIsNoNumberKeepsTheView) {
  s.Data.ChipEndAdr = 0xFFFF;
  offset = 0x300;
  s.Ctl.EditAddr.Text = "12G";
  form.BitBtnGoClick();
  EXPECT_EQ(offset, 0x300u);
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_EQ(h.ui.error_boxes[0], "'12G' is not a valid integer value");
}

TEST_F(DataView, ShowStartsFromZero) {
  s.Data.ChipEndAdr = 0xFFFF;
  offset = 0x800;
  form.FormShow();
  EXPECT_EQ(offset, 0u);
}

}  // namespace
