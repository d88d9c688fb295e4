/*
 * Checks how the option controls turn into the bytes an operation uses. The change and click
 * handlers update the protect byte, its label and the voltage bits at once. TakeChipOptions
 * belongs to the start of an operation: it reads the boxes again, fills the parameter bytes and
 * options, and returns false when an I2C device address cannot be parsed. Assigning a control's
 * field in a test runs no handler, so each test calls the handler itself or leaves it out on
 * purpose.
 */
#include "chips/chip_options.h"

#include <gtest/gtest.h>

#include "chips/chip_change.h"
#include "chips/chip_fixture.h"
#include "session/chip_controls.h"

using namespace nx;
using Lines = std::vector<std::string>;

namespace {

TEST(ProtectionLists, ItemTexts) {
  const auto wp8 = session::ProtectionLevels8();
  ASSERT_EQ(wp8.size(), 8u);
  EXPECT_EQ(wp8[0], "000: No Protection");
  EXPECT_EQ(wp8[1], "001: Protected Level 1");
  EXPECT_EQ(wp8[6], "110: Protected Level 6");
  EXPECT_EQ(wp8[7], "111: Protected All");

  const auto wpf = session::ProtectionLevels16();
  ASSERT_EQ(wpf.size(), 16u);
  // The digits in front are the item's index in binary, so item 10 reads 1010. The handlers shift
  // that same index into the protect byte, which ties the order of the items to the chip's bits.
  EXPECT_EQ(wpf[0], "0000: No Protection");
  EXPECT_EQ(wpf[10], "1010: Protected Level 10");
  EXPECT_EQ(wpf[14], "1110: Protected Level 14");
  EXPECT_EQ(wpf[15], "1111: Protected ALL");
}

using Protection = nxtest::ChipTest;

TEST_F(Protection, StartsHiddenWithItsInitialTexts) {
  EXPECT_FALSE(s.Ctl.LabelWP.Visible);
  // Two spaces and no full stop, unlike the text the handlers write, so this caption also shows
  // that none of them has run.
  EXPECT_EQ(s.Ctl.LabelWP.Caption, "Protected Setting:  0x00 ");
  EXPECT_EQ(s.Ctl.ComBoxWP8.ItemIndex, 0);
  EXPECT_EQ(s.Ctl.ComBoxWPF.Items.size(), 16u);
  EXPECT_EQ(s.Ctl.EditDevAdrX.Text, "0xA0");
}

TEST_F(Protection, ListsAndSrwdComposeTheProtectByte) {
  struct Case {
    // Chooses the list: the 16 levels of ComBoxWPF when true, the 8 levels of ComBoxWP8 when
    // false.
    bool wpf;
    int item;
    bool srwd;
    // The item shifted left by two, with SRWD as bit 7. Item 5 gives 0x14 and with SRWD 0x94; item
    // 15 fills bits 2 to 5 and gives 0x3c.
    uint8_t byte;
    const char* label;
  };
  const Case cases[] = {
      {false, 0, false, 0x00, "Protected Setting: 0x00."},
      {false, 1, false, 0x04, "Protected Setting: 0x04."},
      {false, 7, false, 0x1c, "Protected Setting: 0x1c."},
      {false, 7, true, 0x9c, "Protected Setting: 0x9c."},
      {true, 5, true, 0x94, "Protected Setting: 0x94."},
      {true, 15, false, 0x3c, "Protected Setting: 0x3c."},
      {true, 15, true, 0xbc, "Protected Setting: 0xbc."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The SRWD click is not called, so the list handlers have to read this box themselves;
    // otherwise item 7 would give 0x1c where 0x9c is expected.
    s.Ctl.ChkBoxSRWD.Checked = c.srwd;
    if (c.wpf) {
      s.Ctl.ComBoxWPF.ItemIndex = c.item;
      chips::ComBoxWPFChange(s);
    } else {
      s.Ctl.ComBoxWP8.ItemIndex = c.item;
      chips::ComBoxWP8Change(s);
    }
    EXPECT_EQ(s.Chip.ProtectByte, c.byte);
    EXPECT_EQ(s.Ctl.LabelWP.Caption, c.label);
  }
}

TEST_F(Protection, SrwdClickChangesOnlyBit7) {
  s.Ctl.ComBoxWP8.ItemIndex = 3;
  chips::ComBoxWP8Change(s);
  s.Ctl.ChkBoxSRWD.Checked = true;
  chips::ChkBoxSRWDClick(s);
  // Item 3 gives 0x0c and SRWD adds 0x80. Unticking must bring back 0x0c, so the level bits may
  // not be lost on the way.
  EXPECT_EQ(s.Chip.ProtectByte, 0x8c);
  EXPECT_EQ(s.Ctl.LabelWP.Caption, "Protected Setting: 0x8c.");
  s.Ctl.ChkBoxSRWD.Checked = false;
  chips::ChkBoxSRWDClick(s);
  EXPECT_EQ(s.Chip.ProtectByte, 0x0c);
}

using Voltage = nxtest::ChipTest;

TEST_F(Voltage, ClickSetsTheBitsAndLogs) {
  s.Ctl.RadioGpVolt.ItemIndex = chips::kVoltage50;
  chips::RadioGpVoltClick(s);
  EXPECT_EQ(s.OpFlags, 0x01);
  s.Ctl.RadioGpVolt.ItemIndex = chips::kVoltage18;
  chips::RadioGpVoltClick(s);
  EXPECT_EQ(s.OpFlags, 0x05) << "the click only adds; the operation start rebuilds the bits";
  // These bits are not voltage bits. The flags stand at 0xA5 before the next click, and selecting
  // 3.3 V must clear bits 0 and 2 alone, leaving 0xA0.
  s.OpFlags |= 0xA0;
  s.Ctl.RadioGpVolt.ItemIndex = chips::kVoltage33;
  chips::RadioGpVoltClick(s);
  EXPECT_EQ(s.OpFlags, 0xA0);
  EXPECT_EQ(LinesSince(0), (Lines{"5.0V Interface is selected!", "1.8V Interface is selected!",
                                  "3.3V Interface is selected!"}));
}

TEST_F(Voltage, SelectingFromCodeActsOnlyOnAChange) {
  // 3.3 V is selected from the start, so this is no change and logs nothing.
  chips::SelectVoltage(s, chips::kVoltage33);
  EXPECT_TRUE(LinesSince(0).empty());
  chips::SelectVoltage(s, chips::kVoltage18);
  chips::SelectVoltage(s, chips::kVoltage18);
  EXPECT_EQ(LinesSince(0), Lines{"1.8V Interface is selected!"});
  EXPECT_EQ(s.Ctl.RadioGpVolt.ItemIndex, chips::kVoltage18);
}

using TakeOptions = nxtest::ChipTest;

TEST_F(TakeOptions, W25x16xxWithLevel5SrwdAndQe) {
  Choose("W25x16xx");
  s.Ctl.ComBoxWPF.ItemIndex = 5;
  chips::ComBoxWPFChange(s);
  s.Ctl.ChkBoxSRWD.Checked = true;
  chips::ChkBoxSRWDClick(s);
  EXPECT_EQ(s.Ctl.LabelWP.Caption, "Protected Setting: 0x94.");
  s.Ctl.CheckBoxQE.Checked = true;

  const size_t mark = Mark();
  EXPECT_TRUE(chips::TakeChipOptions(s));
  // For flash the first byte carries the protect byte and the second carries QE as bit 1.
  EXPECT_EQ(s.Chip.ChipParams[0], 0x94);
  EXPECT_EQ(s.Chip.ChipParams[1], 0x02);
  EXPECT_EQ(LinesSince(mark), Lines{"Protected Setting:  0x94."});
  EXPECT_EQ(s.Chip.ChipOptions & 0x40, 0x40) << "2 MB is a large flash";

  s.Ctl.CheckBoxQE.Checked = false;
  s.Ctl.ChkBoxSRWD.Checked = false;  // untick without its click: the start reads the box
  EXPECT_TRUE(chips::TakeChipOptions(s));
  EXPECT_EQ(s.Chip.ChipParams[0], 0x14);
  EXPECT_EQ(s.Chip.ChipParams[1], 0x00);
  // The recomposed byte is also written back to the descriptor, so both agree although no click
  // handler ran.
  EXPECT_EQ(s.Chip.ProtectByte, 0x14);
}

TEST_F(TakeOptions, Mx25l3233KeepsQeInTheFirstStatusRegister) {
  Choose("MX25L3233");
  s.Ctl.CheckBoxQE.Checked = true;
  const size_t mark = Mark();
  EXPECT_TRUE(chips::TakeChipOptions(s));
  // This chip takes QE as bit 6 of the first byte. With no protection set the byte is 0x40 alone,
  // and the second byte must stay 0 so that QE is not given twice.
  EXPECT_EQ(s.Chip.ChipParams[0], 0x40);
  EXPECT_EQ(s.Chip.ChipParams[1], 0x00);
  EXPECT_EQ(LinesSince(mark), Lines{"Protected Setting:  0x40."});
}

TEST_F(TakeOptions, AProjectNamingMx25l3233KeepsQeInTheFirstStatusRegisterToo) {
  s.Chip.ChipFamily = 5;  // the file's values
  s.Chip.ChipSize = 4 * 1024 * 1024;
  // The name alone has to lead to the catalogue entry and its QE mark, since the family and size
  // set above do not tell this chip from others.
  chips::ChooseProjectChip(s, "MX25L3233");
  EXPECT_FALSE(s.Ctl.ChkBoxSRWD.Visible);
  s.Ctl.CheckBoxQE.Checked = true;
  EXPECT_TRUE(chips::TakeChipOptions(s));
  EXPECT_EQ(s.Chip.ChipParams[0], 0x40);
  EXPECT_EQ(s.Chip.ChipParams[1], 0x00);
}

TEST_F(TakeOptions, LargeFlashBitOnlyForLargeSerialFlash) {
  struct Case {
    const char* chip;
    // The entry's own options, with 0x40 added for a large flash: W25x256xx holds 0x10 and ends at
    // 0x50, while SST26VF020x stays at 0x03.
    uint8_t options;
  };
  const Case cases[] = {
      {"W25x40xx", 0x00},    {"W25x80xx", 0x40},  {"W25x256xx", 0x50},
      {"SST26VF020x", 0x03}, {"AT45DB16E", 0x40}, {"24xx102x", 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chip);
    Choose(c.chip);
    ASSERT_TRUE(chips::TakeChipOptions(s));
    // The second call must change nothing. The bit has to be set, not added, or 0x40 would become
    // 0x80.
    ASSERT_TRUE(chips::TakeChipOptions(s));
    EXPECT_EQ(s.Chip.ChipOptions, c.options);
  }
  Choose("W25x40xx");
  EXPECT_EQ(s.Chip.ChipOptions, 0x00) << "the next choice drops the bit";
}

TEST_F(TakeOptions, SpiEepromSendsNoHiddenProtection) {
  Choose("W25x16xx");
  s.Ctl.ChkBoxSRWD.Checked = true;
  chips::ChkBoxSRWDClick(s);
  Choose("25xx640");
  EXPECT_EQ(s.Chip.ProtectByte, 0x80);
  // A marker that tells a written 0 from a field left alone. The SRWD tick outlives the change to
  // an EEPROM and keeps ProtectByte at 0x80, so TakeChipOptions must clear this byte explicitly.
  s.EepromProtect = 0x55;
  const size_t mark = Mark();
  EXPECT_TRUE(chips::TakeChipOptions(s));
  EXPECT_EQ(s.EepromProtect, 0x00);
  EXPECT_EQ(s.Chip.ChipParams[0], 0x01) << "the instruction codes stay";
  EXPECT_TRUE(LinesSince(mark).empty());
}

TEST_F(TakeOptions, I2cDeviceAddressFromTheBox) {
  struct Case {
    const char* text;
    uint8_t address;
  };
  // Hexadecimal is accepted after 0x, 0X, x or $, anything else is read as decimal, and leading
  // blanks are skipped. The low byte is kept: 0x1A2 gives 0xA2, and -96 gives 256 - 96 = 160,
  // which is 0xA0.
  const Case cases[] = {
      {"0xA2", 0xA2},   {"$A4", 0xA4},   {"xa6", 0xA6}, {"162", 0xA2},
      {"  0XAE", 0xAE}, {"0x1A2", 0xA2}, {"-96", 0xA0}, {"0", 0x00},
  };
  Choose("24xx64");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    s.Ctl.EditDevAdrX.Text = c.text;
    EXPECT_TRUE(chips::TakeChipOptions(s));
    EXPECT_EQ(s.Chip.DevAddress, c.address);
  }
  EXPECT_TRUE(h.ui.error_boxes.empty());
  EXPECT_TRUE(LinesSince(0).size() > 0);
}

TEST_F(TakeOptions, BadDeviceAddressStopsWithTheTextNamed) {
  Choose("24xx64");
  // Differs from the usual 0xA0, so a refused text that reset the address would show up.
  s.Chip.DevAddress = 0xA6;
  // In turn: nothing at all, hex digits without a prefix, a wrong digit, a trailing blank, a
  // prefix without digits and a fraction. Blanks are tolerated in front of the number but not
  // behind it.
  for (const char* text : {"", "A0", "0xG0", "0xA0 ", "0x", "1.5"}) {
    SCOPED_TRACE(text);
    // The loop shares one session, so boxes of earlier texts must go before exactly one is
    // expected.
    h.ui.error_boxes.clear();
    s.Ctl.EditDevAdrX.Text = text;
    const size_t mark = Mark();
    EXPECT_FALSE(chips::TakeChipOptions(s));
    ASSERT_EQ(h.ui.error_boxes.size(), 1u);
    EXPECT_EQ(h.ui.error_boxes[0], "'" + std::string(text) + "' is not a valid integer value");
    EXPECT_EQ(s.Chip.DevAddress, 0xA6);
    EXPECT_TRUE(LinesSince(mark).empty());
  }
  EXPECT_TRUE(h.port1.written.empty());
  EXPECT_TRUE(h.port2.written.empty());
}

TEST_F(TakeOptions, OtherFamiliesIgnoreTheAddressBox) {
  for (const char* chip : {"W25x16xx", "25xx640", "93xx56", "ATA30TSE004A"}) {
    SCOPED_TRACE(chip);
    Choose(chip);
    // An I2C chip would refuse this text. A true result without an error box shows that the other
    // families do not parse it.
    s.Ctl.EditDevAdrX.Text = "not a number";
    EXPECT_TRUE(chips::TakeChipOptions(s));
    EXPECT_EQ(s.Chip.DevAddress, 0xA0);
  }
  EXPECT_TRUE(h.ui.error_boxes.empty());
}

TEST(ClockCode, FollowsTheClockItemExceptForSpd) {
  struct Case {
    int item;
    uint8_t family;
    // Items 0 to 3 stand for 250, 50, 15 and 5, as the rows for families 160, 176 and 192 show.
    // Families 208 and 255 give 200 whatever item their rows set.
    uint8_t code;
  };
  const Case cases[] = {
      {0, 160, 250}, {1, 160, 50},  {2, 160, 15},  {3, 160, 5},   {0, 192, 250},
      {3, 176, 5},   {0, 208, 200}, {1, 208, 200}, {3, 208, 200}, {2, 255, 200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chips::ClockCodeFor(c.item, c.family), c.code)
        << "item " << c.item << " family " << int(c.family);
  }
}

}  // namespace
