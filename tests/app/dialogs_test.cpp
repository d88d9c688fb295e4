// The read-size and address-write dialogs, and the production options' handlers.
#include "app/dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "app/commands_production.h"
#include "link/packets.h"
#include "session/panels.h"
#include "support/fakes.h"

namespace nxtest {
namespace {

// The two sizes differ, 0x10000 (65536) for the full chip and 6144 for ChipSize, so the value left
// in ReadLen tells which choice the read-size dialog took. They are set after ResetSession, on top
// of the fresh state.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    session::ResetSession(s);
    s.Chip.ChipFullSize = 0x10000;
    s.Chip.ChipSize = 6144;
  }
  Harness h;
  // Refers into h, so h must stay declared above it: members are built in the order of
  // declaration.
  session::Session& s = h.s;
};

TEST_F(Dialogs, WithoutDataOnlyTheChipSizeIsOffered) {
  s.DataLoaded = 0;
  app::RdSetFormShow(s);
  EXPECT_FALSE(s.Ctl.RdSetForm.RadioBtnRFIL.Enabled);
  // Asks for the file size although its button is disabled. Confirming must still give the full
  // 0x10000, so the handler cannot rely on the button alone.
  app::RdSetChoose(s, true);
  app::RdSetBitBtn1Click(s);
  EXPECT_EQ(s.ReadLen, 0x10000u);
}

// Showing the dialog with data loaded selects the file size by itself, so the first confirmation
// gives 6144 without any choice being made. RdSetChoose with false then moves to the full chip
// size.
TEST_F(Dialogs, WithDataTheFileSizeIsChosenAndCanBeLeft) {
  s.DataLoaded = 1;
  app::RdSetFormShow(s);
  EXPECT_TRUE(s.Ctl.RdSetForm.RadioBtnRFIL.Checked);
  app::RdSetBitBtn1Click(s);
  EXPECT_EQ(s.ReadLen, 6144u);
  app::RdSetChoose(s, false);
  app::RdSetBitBtn1Click(s);
  EXPECT_EQ(s.ReadLen, 0x10000u);
}

// The text in data is what the user types; want_bytes is its GBK form. An ASCII character gives
// one byte and a Chinese one gives two, so the expected length is counted in bytes, not in
// characters.
struct AddressCase {
  const char* address;
  const char* data;
  uint16_t want_address;
  std::vector<uint8_t> want_bytes;
};

class AddressWrite : public Dialogs, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressWrite, TakesTheAddressAndOneBytePerCharacter) {
  s.Ctl.SetAdrForm.EditAdr.Text = GetParam().address;
  s.Ctl.SetAdrForm.EditData.Text = GetParam().data;
  ASSERT_TRUE(app::SetAdrBitBtn1Click(s));
  EXPECT_EQ(s.AdrWriteAddress, GetParam().want_address);
  EXPECT_EQ(s.AdrWriteLength, GetParam().want_bytes.size());
  EXPECT_EQ(s.AdrWriteData, GetParam().want_bytes);
}

// An empty address counts as 0, "$10" is hexadecimal 16 and "100" is decimal 100. 0xFFFF is the
// highest address that 16 bits can hold.
INSTANTIATE_TEST_SUITE_P(Cases, AddressWrite,
                         ::testing::Values(AddressCase{"0xFFFF", "AB", 0xFFFF, {0x41, 0x42}},
                                           AddressCase{"", "z", 0, {0x7A}},
                                           AddressCase{"$10", "1", 0x10, {0x31}},
                                           AddressCase{"100", "中", 100, {0xD6, 0xD0}}));

// Empty data is dealt with before the address is read: "junk" raises no refusal, the length drops
// from 3 to 0 and the address stays 7.
TEST_F(Dialogs, EmptyDataMeansNothingToWrite) {
  s.AdrWriteAddress = 7;
  s.AdrWriteLength = 3;
  s.Ctl.SetAdrForm.EditAdr.Text = "junk";
  s.Ctl.SetAdrForm.EditData.Text = "";
  EXPECT_TRUE(app::SetAdrBitBtn1Click(s));
  EXPECT_EQ(s.AdrWriteLength, 0);
  EXPECT_EQ(s.AdrWriteAddress, 7);
}

// Each refusal must leave the address 7 and the length 3 as they were, so a mistyped entry cannot
// leave half of a new write behind.
TEST_F(Dialogs, ABadAddressOrTooMuchDataKeepsTheEarlierValues) {
  s.AdrWriteAddress = 7;
  s.AdrWriteLength = 3;
  s.Ctl.SetAdrForm.EditAdr.Text = "0x1G";
  s.Ctl.SetAdrForm.EditData.Text = "AB";
  EXPECT_FALSE(app::SetAdrBitBtn1Click(s));
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_NE(h.ui.error_boxes[0].find("0x1G"), std::string::npos);

  // Cut to 16 bits these would land at 0x2345 and 0xFFFF: refused instead.
  for (const char* beyond : {"0x12345", "-1"}) {
    s.Ctl.SetAdrForm.EditAdr.Text = beyond;
    EXPECT_FALSE(app::SetAdrBitBtn1Click(s));
    EXPECT_NE(h.ui.error_boxes.back().find(beyond), std::string::npos);
  }

  s.Ctl.SetAdrForm.EditAdr.Text = "0";
  // One byte over the limit, with a valid address, so only the length can be the cause of the
  // refusal.
  s.Ctl.SetAdrForm.EditData.Text = std::string(link::kMaxAddressWriteBytes + 1, 'x');
  EXPECT_FALSE(app::SetAdrBitBtn1Click(s));
  // One box for "0x1G", two from the loop and one for the long data make four; the last has index
  // 3 and must name the limit.
  ASSERT_EQ(h.ui.error_boxes.size(), 4u);
  EXPECT_NE(h.ui.error_boxes[3].find(std::to_string(link::kMaxAddressWriteBytes)),
            std::string::npos);
  EXPECT_EQ(s.AdrWriteAddress, 7);
  EXPECT_EQ(s.AdrWriteLength, 3);

  // Dropping one character brings the data to exactly the limit, which is still accepted.
  s.Ctl.SetAdrForm.EditData.Text.pop_back();
  EXPECT_TRUE(app::SetAdrBitBtn1Click(s));
  EXPECT_EQ(s.AdrWriteLength, link::kMaxAddressWriteBytes);
}

// The box follows the number: 10 ticks it and 0 clears it, so zero stands for no limit.
TEST_F(Dialogs, CountLimitFollowsItsSpinEdit) {
  s.Ctl.SpinEditNumb.Value = 10;
  app::SpinEditNumbChange(s);
  EXPECT_TRUE(s.Ctl.ChkBoxNumb.Checked);
  s.Ctl.SpinEditNumb.Value = 0;
  app::SpinEditNumbChange(s);
  EXPECT_FALSE(s.Ctl.ChkBoxNumb.Checked);
}

TEST_F(Dialogs, SwitchesEnableTheirBoxes) {
  s.Ctl.CheckBoxAut.Checked = false;
  app::CheckBoxAutClick(s);
  EXPECT_FALSE(s.Ctl.SpinEditIn.Enabled);
  EXPECT_FALSE(s.Ctl.SpinEditOut.Enabled);
  s.Ctl.CheckBoxAut.Checked = true;
  app::CheckBoxAutClick(s);
  EXPECT_TRUE(s.Ctl.SpinEditIn.Enabled && s.Ctl.SpinEditOut.Enabled);

  s.Ctl.CheckBoxSN.Checked = true;
  app::CheckBoxSNClick(s);
  // A reference to the live controls, not a copy, so the check after the second click sees the new
  // state too.
  const auto& c = s.Ctl;
  // The controls have different types, and a braced list in a range-for needs one element type;
  // hence the cast of each pointer to the common base Control.
  for (const session::Control* box : {static_cast<const session::Control*>(&c.SNEdit),
                                      static_cast<const session::Control*>(&c.GainEdit),
                                      static_cast<const session::Control*>(&c.AddrEdit),
                                      static_cast<const session::Control*>(&c.ChkBoxPCSN),
                                      static_cast<const session::Control*>(&c.SNOrderChk),
                                      static_cast<const session::Control*>(&c.ChkBoxStrSN),
                                      static_cast<const session::Control*>(&c.BitBtnFixSN)}) {
    EXPECT_TRUE(box->Enabled);
  }
  s.Ctl.CheckBoxSN.Checked = false;
  app::CheckBoxSNClick(s);
  // Joined with "or" under EXPECT_FALSE, so a single box left enabled fails the test.
  EXPECT_FALSE(c.SNEdit.Enabled || c.BitBtnFixSN.Enabled || c.ChkBoxPCSN.Enabled);
}

// Off-line totals once showed the bare number; they carry the panels' captions as on-line.
TEST_F(Dialogs, OffLineTotalsShowTheirCaptions) {
  s.OkTotal = 4;
  s.NgTotal = 2;
  session::ShowOkTotal(s);
  session::ShowNgTotal(s);
  EXPECT_EQ(s.Ctl.StatusPanels[2], "烧写OK总数: 4");
  EXPECT_EQ(s.Ctl.StatusPanels[3], "烧写NG总数: 2");
}

}  // namespace
}  // namespace nxtest
