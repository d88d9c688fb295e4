/*
 * Chooses chips on a fake session and checks what the change leaves in the log, the window, the
 * descriptor and both channels. Choose passes a catalogue entry, as the selection window does,
 * while ChooseProjectChip passes a bare name that the catalogue may not hold. What one chip leaves
 * behind is part of what is tested, so the order of choices within a test matters; tables that
 * need an untouched start build a ChipSession for each row. LinesSince drops the time prefix, so
 * expected lines are mostly written without it.
 */
#include "chips/chip_change.h"

#include <gtest/gtest.h>

#include "chips/chip_fixture.h"
#include "chips/chip_options.h"

using namespace nx;
using Lines = std::vector<std::string>;

namespace {

using ChipChange = nxtest::ChipTest;

TEST_F(ChipChange, LogsTheChipItsSizeAndTheDottedLine) {
  Choose("W25x16xx");
  // The raw log is read here because LinesSince would strip the prefix and hide that the last line
  // has none.
  const auto& raw = s.Log.Lines();
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_EQ(raw[0], "> 14:05:09 Chip \"W25x16xx\" is selectd.");
  EXPECT_EQ(raw[1], "> 14:05:09 Chip Main Flash is 2097152B/2048KB.");
  EXPECT_EQ(raw[2], std::string(46, '.')) << "the dotted line has no time";
}

TEST_F(ChipChange, SizeLineAndLabelFollowTheSize) {
  struct Case {
    const char* chip;
    const char* line;  // empty: no size line
    const char* label;
    uint32_t size_kb;
    uint32_t end_adr;  // both channels' EndAdr
  };
  // The size line changes its units between 2112 KB and 4096 KB: the smaller chips show bytes and
  // KB, the larger ones KB and MB. KB are rounded down, so 128 bytes give ChipSizeKB 0, yet EndAdr
  // is then 1, not 0, and the label falls back to bytes.
  const Case cases[] = {
      {"93xx46", "Chip Main Flash is 128B/0KB.", "128 Byte", 0, 1},
      {"24xx00", "Chip Main Flash is 16B/0KB.", "16 Byte", 0, 1},
      {"24xx08", "Chip Main Flash is 1024B/1KB.", "1 KByte", 1, 1},
      {"W25x16xx", "Chip Main Flash is 2097152B/2048KB.", "2048 KByte", 2048, 2048},
      {"W25x32xx", "Chip Main Flash is 4096KB/4MB.", "4096 KByte", 4096, 4096},
      {"GD55B01GE", "Chip Main Flash is 131072KB/128MB.", "131072 KByte", 131072, 131072},
      {"AT45DB16E", "Chip Main Flash is 2162688B/2112KB.", "2112 KByte", 2112, 2112},
      {"BL34C04A", "", "512 Byte", 0, 1},
      {"TSE2004GB2C0NCG8", "", "512 Byte", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chip);
    // A new session for each row keeps the log down to a single choice, so the line counts below
    // hold.
    nxtest::ChipSession t;
    t.Choose(c.chip);
    const Lines lines = t.LinesSince(0);
    if (*c.line) {
      ASSERT_EQ(lines.size(), 3u);
      EXPECT_EQ(lines[1], c.line);
    } else {
      ASSERT_EQ(lines.size(), 2u) << "no size line for family 208";
    }
    EXPECT_EQ(t.s.Ctl.lbFlashSize.Caption, c.label);
    EXPECT_EQ(t.s.Chip.ChipSizeKB, c.size_kb);
    EXPECT_EQ(t.s.Ch[0].EndAdr, c.end_adr);
    EXPECT_EQ(t.s.Ch[1].EndAdr, c.end_adr);
    EXPECT_EQ(t.s.Data.ChipStartAdr, 0u);
    // The end address is inclusive: 128 bytes end at 127.
    EXPECT_EQ(t.s.Data.ChipEndAdr, t.s.Chip.ChipSize - 1);
  }
}

// The values set first all differ from the expected ones, so a field the change forgot would show.
// 25xx128 holds 16 KB, which puts ChipEndAdr at 16383 instead of the 5 left here.
TEST_F(ChipChange, MarksTheChipChosenAndTheDataStale) {
  s.DataLoaded = 1;
  s.Data.ChipEndAdr = 5;
  s.Ctl.ProductEditX.Text = "/data/image.bin";
  s.Ctl.StatusPanels[0] = "ACC CheckSum : 0x1234";
  s.Ctl.StatusPanels[1] = "CRC CheckSum : 0x5678";
  Choose("25xx128");
  EXPECT_EQ(s.ChipSelected, 1);
  EXPECT_EQ(s.DataLoaded, 0);
  // Nothing shown names the dropped file any more.
  EXPECT_EQ(s.Ctl.ProductEditX.Text, "");
  // The caption of the panel stays and just the sum is dropped.
  EXPECT_EQ(s.Ctl.StatusPanels[0], "ACC CheckSum : ");
  EXPECT_EQ(s.Ctl.StatusPanels[1], "CRC CheckSum : ");
  EXPECT_EQ(s.Chip.ChipName, "25xx128");
  EXPECT_EQ(s.Data.ChipEndAdr, 16u * 1024 - 1);
}

// The chip of a running operation stays what it is, and the operator is told why.
TEST_F(ChipChange, IsRefusedWhileAChannelWorks) {
  struct Work {
    const char* name;
    // Raises the flag with true and lowers it with false, so a row can undo its own state.
    void (*set)(session::Session&, bool);
    const char* box;
  };
  const Work works[] = {
      {"raw read", [](session::Session& x, bool on) { x.RawRead = on; },
       "编程器1正忙，请等待当前操作结束！"},
      {"reply awaited on channel 2", [](session::Session& x, bool on) { x.Ch[1].Busy = on; },
       "编程器2正忙，请等待当前操作结束！"},
      {"bursts pushed on channel 1", [](session::Session& x, bool on) { x.Ch[0].RawPush = on; },
       "编程器1正忙，请等待当前操作结束！"},
  };
  // Chosen while nothing runs, to give the refused choices a chip to keep.
  Choose("25xx128");
  for (const Work& w : works) {
    SCOPED_TRACE(w.name);
    h.ui.info_boxes.clear();
    // The choice before the loop cleared this flag. Finding it still 1 afterwards shows that the
    // refusal comes before the data is marked stale.
    s.DataLoaded = 1;
    w.set(s, true);
    Choose("W25x40xx");
    EXPECT_EQ(s.Chip.ChipName, "25xx128");
    EXPECT_EQ(s.DataLoaded, 1);
    EXPECT_EQ(h.ui.info_boxes, std::vector<std::string>{w.box});
    // Lowered again, or the next row would be refused for this row's reason as well.
    w.set(s, false);
  }
}

// Both ways of choosing are tried with the name already held. DataLoaded would fall to 0 and new
// lines would appear if either ran the handling again.
TEST_F(ChipChange, OnlyAChangedTextRunsTheHandling) {
  chips::ChooseProjectChip(s, "W25x16xx");
  EXPECT_EQ(s.ChipSelected, 1);
  s.DataLoaded = 1;
  const size_t mark = Mark();
  chips::ChooseProjectChip(s, "W25x16xx");
  Choose("W25x16xx");
  EXPECT_EQ(s.DataLoaded, 1);
  EXPECT_TRUE(LinesSince(mark).empty());
}

// Before the first choice the name box shows the prompt, and a project saved then names it.
TEST_F(ChipChange, AProjectNamingThePromptBeforeAnyChoiceChangesNothing) {
  chips::ChooseProjectChip(s, session::kChipNamePrompt);
  EXPECT_EQ(s.ChipSelected, 0);
  EXPECT_TRUE(LinesSince(0).empty());
  EXPECT_EQ(s.Ctl.MCUNameEdit.Text, session::kChipNamePrompt);
}

TEST_F(ChipChange, AProjectFileNameOfAnyLengthIsLoggedWhole) {
  const std::string name(300, 'N');
  // The catalogue has no entry of this name, so family and size are supplied by hand, as a project
  // would bring them.
  s.Chip.ChipFamily = 7;
  s.Chip.ChipSize = 1024 * 1024;
  chips::ChooseProjectChip(s, name);
  EXPECT_EQ(LinesSince(0).front(), "Chip \"" + name + "\" is selectd.");
  EXPECT_EQ(s.Chip.ChipName, name);
  EXPECT_EQ(s.Ctl.MCUNameEdit.Text, name);
}

TEST_F(ChipChange, TheDescriptorKeepsTheChosenEntry) {
  EXPECT_EQ(chips::ChosenEntry(s.Chip), nullptr);
  Choose("MX25L3233");
  // Addresses are compared, so the descriptor must lead to the catalogue's own entry, not to an
  // equal copy.
  EXPECT_EQ(chips::ChosenEntry(s.Chip), &Entry("MX25L3233"));
  chips::ChooseProjectChip(s, "W25x16xx");  // a catalogue chip, by its caption
  EXPECT_EQ(chips::ChosenEntry(s.Chip), &Entry("W25x16xx"));
  // The case differs, so this counts as a new text and is taken as the chip's name, but no entry
  // is found and the earlier one must not linger.
  chips::ChooseProjectChip(s, "w25x16xx");  // the catalogue's look-up is exact
  EXPECT_EQ(chips::ChosenEntry(s.Chip), nullptr);
  EXPECT_EQ(s.Chip.ChipName, "w25x16xx");
}

// A project names its chip but not its full size.
TEST_F(ChipChange, AProjectChipTakesItsFullSizeFromTheCatalogue) {
  struct Case {
    const char* name;
    uint32_t full_before, full_after;
  };
  const Case cases[] = {
      {"W25x16xx", 0, 2u * 1024 * 1024},  // the entry's size, not the file's
      {"Unlisted", 0, 64u * 1024},        // none yet: the file's chip size
      {"Unlisted", 12345, 12345},         // the one held stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sizes are inputs of the choice and are set before it. With a full size of 0, an
    // unlisted name takes over these 65536 bytes.
    s.Chip.ChipSize = 64 * 1024;  // as read from the file
    s.Chip.ChipFullSize = c.full_before;
    chips::ChooseProjectChip(s, c.name);
    EXPECT_EQ(s.Chip.ChipFullSize, c.full_after);
  }
}

TEST_F(ChipChange, VoltageGoesBackTo33BeforeTheDottedLineAnd18After) {
  s.Ctl.RadioGpVolt.ItemIndex = chips::kVoltage18;
  s.OpFlags = session::kOpFlag18V;
  Choose("MX25U64xxx");
  EXPECT_EQ(LinesSince(0), (Lines{"Chip \"MX25U64xxx\" is selectd.",
                                  "Chip Main Flash is 8192KB/8MB.", "3.3V Interface is selected!",
                                  std::string(46, '.'), "1.8V Interface is selected!"}));
  EXPECT_EQ(s.Ctl.RadioGpVolt.ItemIndex, chips::kVoltage18);
  EXPECT_EQ(s.OpFlags & 0x07, session::kOpFlag18V);
}

TEST_F(ChipChange, A33VoltChipWhile33IsSelectedLogsNoVoltage) {
  Choose("W25x10xx");
  for (const auto& line : LinesSince(0)) EXPECT_EQ(line.find("Interface"), std::string::npos);
}

TEST_F(ChipChange, A33VoltChipAfter50VoltSelectsAndLogs33) {
  s.Ctl.RadioGpVolt.ItemIndex = chips::kVoltage50;
  // One bit lies inside the voltage mask 0x07 and one outside it: clearing the mask turns 0x11
  // into 0x10.
  s.OpFlags = 0x11;
  Choose("24xx256");
  const Lines lines = LinesSince(0);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "3.3V Interface is selected!");
  EXPECT_EQ(s.Ctl.RadioGpVolt.ItemIndex, chips::kVoltage33);
  EXPECT_EQ(s.OpFlags, 0x10) << "only the voltage bits are cleared";
}

TEST_F(ChipChange, ProtectionListsResetButSrwdStays) {
  Choose("W25x16xx");
  s.Ctl.ChkBoxSRWD.Checked = true;
  // The test calls the handlers itself after changing a box, since the protection byte follows
  // from them.
  chips::ChkBoxSRWDClick(s);
  s.Ctl.ComBoxWPF.ItemIndex = 5;
  chips::ComBoxWPFChange(s);
  // The ticked SRWD box gives 0x80 and item 5 gives 5 << 2 = 0x14, together 0x94. After the next
  // choice the list is back at item 0, which leaves 0x80.
  ASSERT_EQ(s.Chip.ProtectByte, 0x94);

  Choose("W25x40xx");
  EXPECT_EQ(s.Ctl.ComBoxWP8.ItemIndex, 0);
  EXPECT_EQ(s.Ctl.ComBoxWPF.ItemIndex, 0);
  EXPECT_TRUE(s.Ctl.ChkBoxSRWD.Checked);
  EXPECT_EQ(s.Chip.ProtectByte, 0x80);
  EXPECT_EQ(s.Ctl.LabelWP.Caption, "Protected Setting: 0x80.");

  s.Ctl.ChkBoxSRWD.Checked = false;
  chips::ChkBoxSRWDClick(s);
  Choose("24xx16");
  EXPECT_EQ(s.Chip.ProtectByte, 0x00);
  EXPECT_EQ(s.Ctl.LabelWP.Caption, "Protected Setting: 0x00.");
}

TEST_F(ChipChange, FamilySetUpValues) {
  struct Case {
    const char* chip;
    // A row expecting 500 means that the family leaves the earlier chip's time alone.
    uint16_t erase_time;            // after W25x16xx (500)
    std::array<uint8_t, 8> params;  // {1, ..., 8} before
  };
  const std::array<uint8_t, 8> kept{1, 2, 3, 4, 5, 6, 7, 8};
  const Case cases[] = {
      {"W25x40xx", 400, {}},
      {"24xx32", 100, kept},
      {"GT34C02-xxx", 100, kept},
      {"93xx76", 100, kept},
      {"25xx320", 500, {0x01, 0x05, 0x04, 0x06, 0xC7, 0x83, 0x02, 0x03}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chip);
    nxtest::ChipSession t;
    t.Choose("W25x16xx");
    // Filled after the first choice, because choosing a flash chip clears these bytes itself. An
    // empty list in the table stands for eight zeros, and "kept" for bytes the family does not
    // touch.
    t.s.Chip.ChipParams = kept;
    t.Choose(c.chip);
    EXPECT_EQ(t.s.Chip.EraseTime, c.erase_time);
    EXPECT_EQ(t.s.Chip.ChipParams, c.params);
  }
}

TEST_F(ChipChange, FlashAfterSpiEepromCarriesNoInstructionCodes) {
  Choose("25xx640");
  Choose("W25x16xx");
  EXPECT_EQ(s.Chip.ChipParams, (std::array<uint8_t, 8>{}));
}

TEST_F(ChipChange, DeviceAddressReturnsTo0xA0) {
  for (const char* chip : {"24xx02", "25xx010", "ATA30TSE004A"}) {
    SCOPED_TRACE(chip);
    // The flash comes first and the address is altered after it, so only the choice under test can
    // bring back 0xA0.
    Choose("W25x16xx");
    s.Ctl.EditDevAdrX.Text = "0xA2";
    s.Chip.DevAddress = 0xA2;
    Choose(chip);
    EXPECT_EQ(s.Ctl.EditDevAdrX.Text, "0xA0");
    EXPECT_EQ(s.Chip.DevAddress, 0xA0);
  }
  s.Ctl.EditDevAdrX.Text = "0xA2";
  Choose("93xx46");
  EXPECT_EQ(s.Ctl.EditDevAdrX.Text, "0xA2") << "Microwire leaves the box alone";
}

TEST_F(ChipChange, SerialFlashMenuEntries) {
  // The EEPROM shows the opposite pair of entries, so the flash chip has to switch both.
  Choose("24xx02");
  EXPECT_FALSE(s.Ctl.ReadChipIDandStatus1.Visible);
  EXPECT_TRUE(s.Ctl.AddressWrite1.Visible);
  Choose("AT45DB16E");
  EXPECT_TRUE(s.Ctl.ReadChipIDandStatus1.Visible);
  EXPECT_FALSE(s.Ctl.AddressWrite1.Visible);
}

}  // namespace
