/*
 * Drives the choice of a chip through the fixture's Choose and checks what it leaves in the
 * session's Chip fields, flags and controls. The order of choices matters, because a value an
 * entry lacks is carried over from the chip before it. The window tests script the modal dialog
 * through h.ui.on_modal and check where it opens and when the full size is taken. The menu tests
 * need no session: they walk the tree from BuildChipMenu with the helpers below and compare it
 * with literal captions and counts.
 */
#include "chips/chip_selection.h"

#include <gtest/gtest.h>

#include "chips/chip_fixture.h"
#include "chips/chip_menu.h"
#include "chips/chip_options.h"
#include "session/session.h"

using namespace nx;
using nxtest::ChipTest;

namespace {

using ChooseEntry = ChipTest;

TEST_F(ChooseEntry, WritesTheNamedValuesAndTheCaption) {
  Choose("GD25LQ256D");
  EXPECT_EQ(s.Chip.ChipFamily, 3);
  EXPECT_EQ(s.Chip.ChipSize, 32u * 1024 * 1024);
  EXPECT_EQ(s.Chip.EraseTime, 5000);
  EXPECT_EQ(s.Chip.IdByte1, 0x10);
  EXPECT_EQ(s.Chip.IdByte2, 0x10);
  EXPECT_EQ(s.Chip.ChipOptions, 0x10);
  EXPECT_TRUE(s.Chip.LowVoltChip);
  EXPECT_EQ(s.Ctl.MCUNameEdit.Text, "GD25LQ256D");
  EXPECT_EQ(s.Chip.ChipName, "GD25LQ256D");
}

// MX25L16xxx is chosen twice with different results: code 0 after start, but 7 after W25x64xx has
// written its own. The expected value therefore depends on the choice before, not on the entry
// alone.
TEST_F(ChooseEntry, AnEntryWithoutChipCodeKeepsThePreviousOne) {
  Choose("MX25L16xxx");
  EXPECT_EQ(s.Chip.ChipCode, 0) << "right after start the start value stays";
  Choose("W25x64xx");
  EXPECT_EQ(s.Chip.ChipCode, 7);
  Choose("MX25L16xxx");
  EXPECT_EQ(s.Chip.ChipCode, 7);
  EXPECT_EQ(s.Chip.ChipFamily, 5);
}

TEST_F(ChooseEntry, AnEntryWithoutIdentificationBytesKeepsThePreviousOnes) {
  Choose("AT45DB16E");
  Choose("W25x32xx");
  EXPECT_EQ(s.Chip.IdByte1, 0x10);
  EXPECT_EQ(s.Chip.IdByte2, 0x10);
  // Puts 0xBF and 0x25 in place of the 0x10 pair, so the checks after KH25U1639F can tell kept
  // bytes from the earlier ones.
  Choose("SST25VF016x");
  Choose("KH25U1639F");
  EXPECT_EQ(s.Chip.IdByte1, 0xBF);
  EXPECT_EQ(s.Chip.IdByte2, 0x25);
}

// The SPI EEPROM entries leave EraseTime alone, so it shows whichever chip wrote it last: 0 from
// the start, 500 from W25x16xx, then 100 once 24xx02 has been chosen in between.
TEST_F(ChooseEntry, SpiEepromKeepsTheEraseTimeOfTheChipBefore) {
  Choose("25xx640");
  EXPECT_EQ(s.Chip.EraseTime, 0) << "first choice after start";
  Choose("W25x16xx");
  Choose("25xx320");
  EXPECT_EQ(s.Chip.EraseTime, 500);
  Choose("24xx02");  // the I2C family set-up writes its own
  Choose("25xx640");
  EXPECT_EQ(s.Chip.EraseTime, 100);
}

TEST_F(ChooseEntry, MarksAndOptionsHoldOnlyForTheirEntry) {
  Choose("GD25LD10C");
  EXPECT_TRUE(s.Chip.LowVoltChip);
  Choose("GD25Q10xx");
  EXPECT_FALSE(s.Chip.LowVoltChip);
  EXPECT_TRUE(s.Chip.PageEraseChip);
  Choose("ESP8285");
  EXPECT_FALSE(s.Chip.PageEraseChip);
  EXPECT_TRUE(s.Chip.NoProtectOptions);
  Choose("SST26VF032x");
  EXPECT_FALSE(s.Chip.NoProtectOptions);
  // The options are replaced as a whole, not merged: 0x03 here becomes 0x08 for 93xx66B and 0x00
  // for 93xx66A. An OR of old and new would leave 0x0B.
  EXPECT_EQ(s.Chip.ChipOptions, 0x03);
  Choose("93xx66B");
  EXPECT_EQ(s.Chip.ChipOptions, 0x08);
  Choose("93xx66A");
  EXPECT_EQ(s.Chip.ChipOptions, 0x00);
}

TEST_F(ChooseEntry, DataFlashFlagIsSetByAT45DB16EAndClearedByTheNextChoice) {
  s.OpFlags = 0x01;  // 5.0 V, chosen by the operator
  Choose("AT45DB16E");
  EXPECT_EQ(s.OpFlags & 0x20, 0x20);
  // A second choice of the same entry would expose a flag that is toggled, or cleared without
  // being set again.
  Choose("AT45DB16E");  // chosen again: stays set
  EXPECT_EQ(s.OpFlags & 0x20, 0x20);
  Choose("W25x80xx");
  EXPECT_EQ(s.OpFlags & 0x20, 0);
}

TEST_F(ChooseEntry, TheSameCaptionAgainRewritesValuesWithoutChipChange) {
  Choose("W25x16xx");
  // Notes where the output stands after the first choice, so that LinesSince returns only lines
  // added by the second one.
  const size_t mark = Mark();
  s.Chip.EraseTime = 1;
  s.Chip.ChipSize = 77;  // as a data-file load may leave it
  // Serves as a marker: still 1 after the repeated choice, it shows that the handling of a chip
  // change was skipped, although size and erase time were rewritten.
  s.DataLoaded = 1;
  Choose("W25x16xx");
  EXPECT_EQ(s.Chip.EraseTime, 500);
  EXPECT_EQ(s.Chip.ChipSize, 2u * 1024 * 1024);
  EXPECT_EQ(s.DataLoaded, 1) << "the change handling did not run";
  EXPECT_TRUE(LinesSince(mark).empty());
}

using SelectionWindow = ChipTest;

TEST_F(SelectionWindow, OpensBesideTheButtonAndPlacesItselfBelowTheMenuCorner) {
  chips::DevButtonClick(
      s,
      {.ButtonLeft = 200, .ButtonWidth = 25, .GroupBoxTop = 4, .WindowLeft = 100, .WindowTop = 50});
  ASSERT_EQ(h.ui.shown.size(), 1u);
  EXPECT_EQ(h.ui.shown[0], seams::Dialog::ChipSelect);
  // The button's left edge, the window's left edge and the button's width plus 15 give 340; the
  // vertical sum is 174. ChipWindowPosition then adds 5 and 10, giving 345 and 184.
  EXPECT_EQ(s.Ctl.ChipWindowX, 200 + 100 + 25 + 15);
  EXPECT_EQ(s.Ctl.ChipWindowY, 4 + 50 + 120);
  const auto at = chips::ChipWindowPosition(s);
  EXPECT_EQ(at.X, 345);
  EXPECT_EQ(at.Y, 184);
}

TEST_F(SelectionWindow, TakesTheFullSizeOnlyWhenAnEntryWasChosen) {
  // Stands in for the operator: the choice is made while the dialog is open, and true reports that
  // an entry was taken.
  h.ui.on_modal = [&](seams::Dialog) {
    Choose("W25x32xx");
    return true;
  };
  chips::DevButtonClick(s, {});
  EXPECT_EQ(s.Chip.ChipFullSize, 4u * 1024 * 1024);

  // Differs from the full size on purpose. If closing the window still copied ChipSize,
  // ChipFullSize would become 1000 instead of staying at 4 MB.
  s.Chip.ChipSize = 1000;                               // a data file loaded since
  h.ui.on_modal = [](seams::Dialog) { return false; };  // closed with the close box
  chips::DevButtonClick(s, {});
  EXPECT_EQ(s.Chip.ChipFullSize, 4u * 1024 * 1024);
  EXPECT_EQ(s.Chip.ChipSize, 1000u);
  EXPECT_EQ(s.Ctl.MCUNameEdit.Text, "W25x32xx");
}

// The menu tree.

using Item = chips::ChipMenuItem;
using Kind = chips::ChipMenuItem::Kind;

// Captions of a submenu's items, "-" for a separator.
std::vector<std::string> Layout(const std::vector<Item>& items) {
  std::vector<std::string> out;
  for (const auto& i : items)
    out.push_back(i.kind == Kind::kSeparator ? "-" : std::string(i.Caption));
  return out;
}

// Returns a reference into items, so the tree must outlive the result; the tests keep it in a
// local named menu. A missing caption records a failure and yields an empty static item, which
// lets the caller go on without a dangling reference.
const Item& Submenu(const std::vector<Item>& items, std::string_view caption) {
  for (const auto& i : items) {
    if (i.kind == Kind::kSubmenu && i.Caption == caption) return i;
  }
  ADD_FAILURE() << "no submenu " << caption;
  static const Item none;
  return none;
}

// Counts the entries at every depth by recursion, leaving out separators and submenus, and checks
// on the way that each node's fields fit its kind.
int CountEntries(const std::vector<Item>& items) {
  int n = 0;
  for (const auto& i : items) {
    if (i.kind == Kind::kEntry) {
      ++n;
      EXPECT_NE(i.Entry, nullptr);
      if (i.Entry) {
        EXPECT_EQ(i.Entry->Caption, i.Caption);
      }
      EXPECT_TRUE(i.Items.empty());
    }
    if (i.kind == Kind::kSubmenu) {
      EXPECT_EQ(i.Entry, nullptr) << "a group has no click";
      n += CountEntries(i.Items);
    }
  }
  return n;
}

TEST(ChipMenu, TopLevelHoldsTheGroupsThenTheTwoLoneEntries) {
  const auto menu = chips::BuildChipMenu();
  EXPECT_EQ(Layout(menu),
            (std::vector<std::string>{"SPI  Flash", "I2C EEPROM", "SPI EEPROM", "Microwire EEPROM",
                                      "Temp. Sensor", "ESPRESSIF(乐鑫信息）", "-", "FM24C32D", "-",
                                      "AT45DB16E"}));
  // The groups hold 138 + 20 + 13 + 9 + 4 + 1 = 185 entries, and the two lone ones at the top
  // level make 187. An entry added to a group changes both its count and this total.
  EXPECT_EQ(CountEntries(menu), 187);
  EXPECT_EQ(CountEntries(Submenu(menu, "SPI  Flash").Items), 138);
  EXPECT_EQ(CountEntries(Submenu(menu, "I2C EEPROM").Items), 20);
  EXPECT_EQ(CountEntries(Submenu(menu, "SPI EEPROM").Items), 13);
  EXPECT_EQ(CountEntries(Submenu(menu, "Microwire EEPROM").Items), 9);
  EXPECT_EQ(CountEntries(Submenu(menu, "Temp. Sensor").Items), 4);
  EXPECT_EQ(Layout(Submenu(menu, "ESPRESSIF(乐鑫信息）").Items),
            std::vector<std::string>{"ESP8285"});
}

TEST(ChipMenu, SpiFlashGroupsAndTheirSeparators) {
  const auto menu = chips::BuildChipMenu();
  const auto& spi = Submenu(menu, "SPI  Flash").Items;
  EXPECT_EQ(Layout(spi),
            (std::vector<std::string>{"ADESTO", "SST/Microchip", "KH25Uxx", "Winbond", "GigaDevice",
                                      "Macronix International", "M25Pxx", "MD25xxx",
                                      "Puya Semiconductor", "其他厂家", "通用型号", "M45xxx Chips",
                                      "Boya Microelectronice", "华虹（Zealcore）"}));

  // Where the separators fall: the entry counts of the runs between them.
  auto runs = [&](std::string_view group) {
    // Begins with one open run, and each separator opens another, so n separators give n + 1
    // numbers. A leading, trailing or doubled separator would show up as a 0.
    std::vector<int> out{0};
    for (const auto& i : Submenu(spi, group).Items) {
      if (i.kind == Kind::kSeparator) {
        out.push_back(0);
      } else {
        ++out.back();
      }
    }
    return out;
  };
  EXPECT_EQ(runs("ADESTO"), std::vector<int>{14});
  EXPECT_EQ(runs("SST/Microchip"), (std::vector<int>{6, 6}));
  EXPECT_EQ(runs("GigaDevice"), (std::vector<int>{15, 18}));
  EXPECT_EQ(runs("Macronix International"), (std::vector<int>{10, 9, 3}));
  EXPECT_EQ(runs("其他厂家"), (std::vector<int>{1, 1, 7, 1}));
  EXPECT_EQ(runs("通用型号"), std::vector<int>{11});

  const auto others = Layout(Submenu(spi, "其他厂家").Items);
  EXPECT_EQ(others.front(), "TS25L16BP");
  // Index 1 is the separator after the first run of one entry, so index 2 is the single entry of
  // the second run.
  EXPECT_EQ(others[2], "EN25T16");
  EXPECT_EQ(others.back(), "MK25D80");
}

}  // namespace
