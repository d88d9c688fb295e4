/*
 * Tests of the buffer window: drawing a page of hex lines, moving through the chip range,
 * searching, and overwriting bytes with one undo. The form works on the session's buffer and
 * ViewOffset, so the tests set both directly and read the results there. ChipEndAdr bounds paging,
 * searching and writing. GO and a match move the cursor; the next search continues after it, and a
 * write after GO starts at it. FormShow puts cursor and offset back to 0 and drops the undo.
 */
#include "data/data_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/text_format.h"
#include "data/checksums.h"
#include "data_fixture.h"

using namespace nx;
using data::DataViewForm;
using data::ViewKey;

namespace {

class DataView : public nxtest::DataTest {
 protected:
  DataViewForm form{s};
  // A reference to the session's field, so a test can move the view without the form and see where
  // the form moved it.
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
  // One header and 32 lines of 16 bytes: a page is 0x200 bytes, so the last line starts at 0x1F0
  // and the byte at 0x201 shows only after paging down.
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
  // The last page starts at the end address minus 0x1FF, so 0x1FFFF gives 0x1FE00. Down and Up
  // move a whole page, like PageDown and PageUp. From 0x1FF a page up stops at 0 instead of
  // wrapping. A range shorter than a page stays at 0, and so does the end address 0xFFFFFFFF,
  // which is what a size of 0 gives.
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
  // 0x12345 and 74565 are the same number, and clearing its low four bits gives 0x12340. An
  // address past the end goes to the last line, 0xFFFF0, not to the last full page as in paging; a
  // negative one goes to 0.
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

// Search and in-place edits.
namespace {

class ViewEdits : public DataView {
 protected:
  // A 64 KiB flash, its chip range untrimmed, with `bytes` at 0x100.
  void Fill(const std::vector<uint8_t>& bytes, uint32_t at = 0x100) {
    UseChip(0, 0x10000);
    // Checked, this box keeps the summary from trimming, so the range stays at 64 KiB.
    s.Ctl.ChkBoxCPES.Checked = true;
    s.Data.ChipEndAdr = 0xFFFF;
    s.Data.DataBuf.Write(at, bytes);
    form.FormShow();
  }
  void Find(const std::string& text, bool hex = true) {
    form.Typed().Find = text;
    form.Typed().FindHex = hex;
    form.BitBtnFindClick();
  }
  // The address goes in as decimal text. The view aligns to 16 but the cursor keeps the exact
  // address, so a write after Go(0x101) starts at 0x101.
  void Go(uint32_t adr) {
    s.Ctl.EditAddr.Text = std::to_string(adr);
    form.BitBtnGoClick();
  }
  void Write(const std::string& hex) {
    form.Typed().Bytes = hex;
    form.BitBtnWriteClick();
  }
};

// No value means the text is refused; an empty vector means it is valid and holds no bytes.
struct HexCase {
  const char* text;
  std::optional<std::vector<uint8_t>> bytes;
};

TEST(ViewHexBytes, ReadsPairsOfDigitsAndRefusesTheRest) {
  const HexCase cases[] = {
      {"A5 5a00", std::vector<uint8_t>{0xA5, 0x5A, 0x00}},
      {"  ", std::vector<uint8_t>{}},
      {"A", std::nullopt},
      {"A 5", std::vector<uint8_t>{0xA5}},  // spaces only separate for the eye
      {"0xA5", std::nullopt},
      {"GG", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DataViewForm::ParseHexBytes(c.text), c.bytes) << c.text;
}

TEST_F(ViewEdits, FindGoesToEachMatchAfterTheCursorThenWraps) {
  // The pattern lies at 0x300, 0x303 and, by the next line, 0x8010. Each search starts after the
  // cursor, so the three are found in turn and the fourth search returns to 0x300. From 0x304 the
  // match at 0x303 is already behind.
  Fill({0xDE, 0xAD, 0x00, 0xDE, 0xAD}, 0x300);
  s.Data.DataBuf.Write(0x8010, std::vector<uint8_t>{0xDE, 0xAD});
  Find("de ad");
  EXPECT_EQ(form.Cursor(), 0x300u);
  EXPECT_EQ(form.Marked(), 2u);
  EXPECT_EQ(offset, 0x300u);
  EXPECT_EQ(form.Note(), "找到：0x00000300");
  Find("DEAD");
  EXPECT_EQ(form.Cursor(), 0x303u);
  Find("DEAD");
  EXPECT_EQ(form.Cursor(), 0x8010u);
  EXPECT_EQ(offset, 0x8010u);
  Find("DEAD");
  EXPECT_EQ(form.Cursor(), 0x300u);  // from the start again
  Go(0x304);
  Find("DEAD");  // the cursor moved by GO: the next match after it
  EXPECT_EQ(form.Cursor(), 0x8010u);
  EXPECT_TRUE(h.ui.info_boxes.empty());
}

TEST_F(ViewEdits, FindsTextInTheWireCodePageAndSaysWhenNothingMatches) {
  Fill({'S', 'N', ':', 0xD6, 0xD0});  // "SN:中" in GBK
  Find("SN:中", false);
  EXPECT_EQ(form.Cursor(), 0x100u);
  // Five bytes, not four characters: the Chinese character takes two.
  EXPECT_EQ(form.Marked(), 5u);
  Find("nowhere", false);
  EXPECT_EQ(h.ui.info_boxes, std::vector<std::string>{"在芯片范围内没有找到\"nowhere\"！"});
  EXPECT_EQ(form.Cursor(), 0x100u);
  Find("5");
  EXPECT_EQ(h.ui.error_boxes, std::vector<std::string>{"\"5\"不是十六进制字节（如 A5 5A 00）！"});
  Find("");
  EXPECT_EQ(h.ui.info_boxes.back(), "请输入要查找的内容！");
}

TEST_F(ViewEdits, AMatchPastTheChipRangeIsNotFound) {
  Fill({0x12, 0x34}, 0x10000);  // just past a 64 KiB chip
  Find("1234");
  // The bytes are in the buffer, which is larger than the chip, but the search ends at 0xFFFF.
  EXPECT_EQ(h.ui.info_boxes.size(), 1u);
}

TEST_F(ViewEdits, AnEditChangesTheBytesAndTheSumsAsALoadDoes) {
  Fill({0x01, 0x02, 0x03});
  s.Rec.DataSource = "image.bin";
  Go(0x101);
  Write("AA BB");
  EXPECT_EQ(s.Data.DataBuf.At(0x100), 0x01);
  EXPECT_EQ(s.Data.DataBuf.At(0x101), 0xAA);
  EXPECT_EQ(s.Data.DataBuf.At(0x102), 0xBB);
  EXPECT_TRUE(s.DataLoaded);
  // The sums over the changed range, as a load would show them.
  const auto sums = data::ChipRangeSums(s);
  EXPECT_EQ(s.Data.ChipAcc32, sums.Acc32);
  EXPECT_EQ(s.Ctl.StatusPanels[0], base::Format("ACC CheckSum : 0x%.4x", sums.Acc32 & 0xFFFF));
  EXPECT_EQ(s.Rec.DataSource, "image.bin（已修改）");
  const auto log = s.Log.Lines();
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& l) {
                           return l.find("地址0x00000101起修改2字节数据.") != std::string::npos;
                         }),
            log.end());
  Write("CC");
  EXPECT_EQ(s.Rec.DataSource, "image.bin（已修改）");  // said once
}

TEST_F(ViewEdits, UndoPutsBackTheLastEditAndItsStateOnce) {
  Fill({0x01, 0x02, 0x03});
  s.DataLoaded = false;
  s.Rec.DataSource = "image.bin";
  // Taken while 0x100 holds 0x01. It holds 0xFF at the end of the test, so the final sum is 0xFE
  // higher.
  const uint32_t acc_before = data::ChipRangeSums(s).Acc32;
  Go(0x100);
  Write("FF");
  // Both writes go to 0x100, since writing does not move the cursor. Only the latest edit is
  // remembered: the first undo takes 0x77 back to 0xFF, and the second finds nothing.
  Write("77");
  form.BitBtnUndoClick();
  EXPECT_EQ(s.Data.DataBuf.At(0x100), 0xFF);  // the first edit stays
  EXPECT_EQ(s.Rec.DataSource, "image.bin（已修改）");
  form.BitBtnUndoClick();
  EXPECT_EQ(h.ui.info_boxes, std::vector<std::string>{"没有可撤销的修改！"});

  Write("01");
  form.BitBtnUndoClick();
  EXPECT_NE(data::ChipRangeSums(s).Acc32, acc_before);  // 0xFF at 0x100 still
}

TEST_F(ViewEdits, UndoAfterTheBytesChangedUnderneathRefuses) {
  Fill({0x01});
  Go(0x100);
  Write("55");
  s.Data.DataBuf.Set(0x100, 0x66);  // a chip read while the window is open
  // Undo needs the buffer to hold what the edit wrote. It finds 0x66 instead of 0x55, so the later
  // value stays.
  form.BitBtnUndoClick();
  EXPECT_EQ(s.Data.DataBuf.At(0x100), 0x66);
  EXPECT_EQ(h.ui.info_boxes, std::vector<std::string>{"没有可撤销的修改！"});
}

TEST_F(ViewEdits, AnEditBeyondTheChipOrNotHexChangesNothing) {
  Fill({});
  Go(0xFFFF);
  // The second byte would land at 0x10000. The whole write is refused, so 0xFFFF stays erased too.
  Write("11 22");
  EXPECT_EQ(h.ui.error_boxes,
            std::vector<std::string>{
                "写入范围0x0000ffff..0x00010000超出芯片尾地址0x0000ffff，数据未修改！"});
  Write("1");
  EXPECT_EQ(h.ui.error_boxes.size(), 2u);
  Write("");
  EXPECT_EQ(h.ui.info_boxes, std::vector<std::string>{"请输入要写入的十六进制字节！"});
  EXPECT_EQ(s.Data.DataBuf.At(0xFFFF), 0xFF);
  EXPECT_EQ(s.Data.DataBuf.At(0x10000), 0xFF);
  EXPECT_FALSE(s.DataLoaded);
  form.BitBtnUndoClick();
  EXPECT_EQ(h.ui.info_boxes.back(), "没有可撤销的修改！");
}

TEST_F(ViewEdits, ShowingTheWindowAgainForgetsTheUndo) {
  Fill({0x01});
  Go(0x100);
  Write("55");
  form.FormShow();
  form.BitBtnUndoClick();
  EXPECT_EQ(s.Data.DataBuf.At(0x100), 0x55);
  EXPECT_EQ(form.Cursor(), 0u);
}

}  // namespace
