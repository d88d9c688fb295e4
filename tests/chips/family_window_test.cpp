// The window after a chip change, per family, whatever chip was chosen before.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "chips/chip_fixture.h"

using namespace nx;

namespace {

struct WindowState {
  bool chip_id_rd_cpes_ctrl;      // ReadChipIDandStatus1, LabelRD, EditRD, ChkBoxCPES, GroupBoxCtrl
  bool dev_address;               // EditDevAdrX, LabelDevAdr, AddressWrite1
  bool clock;                     // RadioGroupSpd shown
  std::optional<int> clock_item;  // nullopt: the item is kept
  bool erase_blank;               // SpdBtnErase, SpdBtnBlkChk
  bool tab_chip_set;
  bool tab_flash;
  bool not_blank;   // ChkBoxNotBLK
  bool qe;          // CheckBoxQE shown (and then unticked)
  bool protection;  // LabelWP and one protection list
  bool srwd;
  bool wrp;
  bool fixed_sn;  // BitBtnFixSN enabled
};

struct FamilyCase {
  const char* chip;
  WindowState want;
};

// Rows: below 160, 160, 176, 192, 208.
const FamilyCase kFamilies[] = {
    {"W25x16xx",
     {true, false, false, std::nullopt, true, true, false, true, true, true, true, false, true}},
    {"24xx02",
     {false, true, true, std::nullopt, false, true, true, true, false, false, false, false, true}},
    {"25xx640", {false, false, true, 3, true, false, true, true, false, false, false, false, true}},
    {"93xx56", {false, false, true, 0, true, false, true, false, false, false, false, false, true}},
    {"ATA30TSE004A",
     {false, false, true, std::nullopt, false, true, true, true, false, false, false, true, false}},
};

void Check(const session::Session& s, const WindowState& w, int clock_before) {
  const auto& c = s.Ctl;
  for (bool shown : {c.ReadChipIDandStatus1.Visible, c.LabelRD.Visible, c.EditRD.Visible,
                     c.ChkBoxCPES.Visible, c.GroupBoxCtrl.Visible}) {
    EXPECT_EQ(shown, w.chip_id_rd_cpes_ctrl);
  }
  for (bool shown : {c.EditDevAdrX.Visible, c.LabelDevAdr.Visible, c.AddressWrite1.Visible}) {
    EXPECT_EQ(shown, w.dev_address);
  }
  EXPECT_EQ(c.RadioGroupSpd.Visible, w.clock);
  EXPECT_EQ(c.RadioGroupSpd.ItemIndex, w.clock_item.value_or(clock_before));
  EXPECT_EQ(c.SpdBtnErase.Visible, w.erase_blank);
  EXPECT_EQ(c.SpdBtnBlkChk.Visible, w.erase_blank);
  EXPECT_EQ(c.TabChipSet.TabVisible, w.tab_chip_set);
  EXPECT_EQ(c.TabSheetFlash.TabVisible, w.tab_flash);
  EXPECT_EQ(c.ChkBoxNotBLK.Visible, w.not_blank);
  EXPECT_EQ(c.CheckBoxQE.Visible, w.qe);
  EXPECT_FALSE(c.CheckBoxQE.Checked);
  EXPECT_EQ(c.LabelWP.Visible, w.protection);
  EXPECT_EQ(c.ComBoxWP8.Visible || c.ComBoxWPF.Visible, w.protection);
  EXPECT_FALSE(c.ComBoxWP8.Visible && c.ComBoxWPF.Visible);
  EXPECT_EQ(c.ComBoxWP8.ItemIndex, 0);
  EXPECT_EQ(c.ComBoxWPF.ItemIndex, 0);
  EXPECT_EQ(c.ChkBoxSRWD.Visible, w.srwd);
  EXPECT_EQ(c.CheckBoxWRP.Visible, w.wrp);
  EXPECT_EQ(c.BitBtnFixSN.Enabled, w.fixed_sn);
  EXPECT_EQ(c.PageControl1Index, 0);
}

// Leaves the options as an operator might have set them for the chip before.
void Disturb(session::Session& s, int clock_item) {
  s.Ctl.RadioGroupSpd.ItemIndex = clock_item;
  s.Ctl.CheckBoxQE.Checked = true;
  s.Ctl.ComBoxWP8.ItemIndex = 3;
  s.Ctl.ComBoxWPF.ItemIndex = 9;
  s.Ctl.PageControl1Index = 2;
}

TEST(FamilyWindowTable, FirstChoiceAfterStart) {
  for (const auto& f : kFamilies) {
    SCOPED_TRACE(f.chip);
    nxtest::ChipSession t;
    Disturb(t.s, 2);
    t.Choose(f.chip);
    Check(t.s, f.want, 2);
  }
}

TEST(FamilyWindowTable, AfterAChipOfEveryOtherFamily) {
  for (const auto& before : kFamilies) {
    for (const auto& f : kFamilies) {
      if (&before == &f) continue;
      SCOPED_TRACE(std::string(before.chip) + " then " + f.chip);
      nxtest::ChipSession t;
      t.Choose(before.chip);
      Disturb(t.s, 1);
      t.Choose(f.chip);
      Check(t.s, f.want, 1);
    }
  }
}

// Chips whose own boxes differ from their family's, and the boxes that come back or go
// with the next chip.
struct OwnBoxesCase {
  const char* before;  // chosen first; nullptr for none
  const char* chip;
  bool wp8, wpf;  // the protection list shown, with LabelWP
  bool srwd;
  bool qe;
  bool wrp;
};

const OwnBoxesCase kOwnBoxes[] = {
    {nullptr, "ESP8285", false, false, false, true, false},   // no protection but the QE box
    {nullptr, "MX25L3233", false, true, false, true, false},  // all but the SRWD box
    {"MX25L3233", "MX25L32xxx", false, true, true, true, false},
    {nullptr, "GT34C04-xxx", false, false, false, false, true},
    {"GT34C04-xxx", "24xx04", false, false, false, false, false},
};

TEST(FamilyWindowTable, ChipsWithBoxesOfTheirOwn) {
  for (const auto& c : kOwnBoxes) {
    SCOPED_TRACE(std::string(c.before ? c.before : "start") + " then " + c.chip);
    nxtest::ChipSession t;
    if (c.before) t.Choose(c.before);
    t.Choose(c.chip);
    const auto& w = t.s.Ctl;
    EXPECT_EQ(w.LabelWP.Visible, c.wp8 || c.wpf);
    EXPECT_EQ(w.ComBoxWP8.Visible, c.wp8);
    EXPECT_EQ(w.ComBoxWPF.Visible, c.wpf);
    EXPECT_EQ(w.ChkBoxSRWD.Visible, c.srwd);
    EXPECT_EQ(w.CheckBoxQE.Visible, c.qe);
    EXPECT_EQ(w.CheckBoxWRP.Visible, c.wrp);
  }
}

using FamilyWindow = nxtest::ChipTest;

TEST_F(FamilyWindow, OneMegabyteIsTheBoundaryOfTheLargeList) {
  struct Case {
    const char* chip;
    bool wpf;
    bool large;
  };
  const Case cases[] = {
      {"W25x40xx", false, false},  // 512 KB
      {"W25x80xx", true, true},    // 1 MB exactly
      {"AT45DB16E", true, true},   // 2112 KB
      {"24xx102x", false, false},  // 128 KB EEPROM
      {"GD55B01GE", true, true},   // 128 MB
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chip);
    Choose("W25x128xx");  // leaves LargeFlash set
    Choose(c.chip);
    EXPECT_EQ(s.Chip.LargeFlash, c.large);
    if (s.Chip.ChipFamily < chips::kFamilyI2c) {
      EXPECT_EQ(s.Ctl.ComBoxWPF.Visible, c.wpf);
      EXPECT_EQ(s.Ctl.ComBoxWP8.Visible, !c.wpf);
    }
  }
}

}  // namespace
