/*
 * Turns the protection, QE, voltage and address controls into the bytes and flags an operation
 * uses. The change handlers keep ProtectByte, its label and the voltage bits of OpFlags in step
 * with the window as the operator works. TakeChipOptions then runs at the start of an operation
 * and builds ChipParams, DevAddress and ChipOptions from that state, by chip family. The catalogue
 * entry of the chosen chip decides which status register receives the QE bit.
 */
#include "chips/chip_options.h"

#include <string>

#include "base/number_text.h"
#include "base/text_format.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "chips/chip_texts.h"
#include "session/log_lines.h"

namespace nx::chips {

namespace {

// The QE bit in the first and in the second status register.
constexpr uint8_t kStatus1Qe = 0x40;
constexpr uint8_t kStatus2Qe = 0x02;
// ChipOptions bit 6: a flash of 1 MB or more.
constexpr uint8_t kOptionLargeFlash = 0x40;

void ShowProtectByte(session::Session& s) {
  s.Ctl.LabelWP.Caption = base::Format(text::kLabelWPFormat, unsigned{s.Chip.ProtectByte});
}

// Places the level from bit 2 upwards and SRWD in bit 7. Level 3 with SRWD ticked gives 0x80 + 12
// = 0x8C; the highest level, 15, gives 0x3C and so stays clear of bits 6 and 7.
void ComposeProtectByte(session::Session& s, int level) {
  const uint8_t srwd = s.Ctl.ChkBoxSRWD.Checked ? kProtectSrwd : 0;
  s.Chip.ProtectByte = static_cast<uint8_t>(srwd + 4 * level);
  ShowProtectByte(s);
}

}  // namespace

// False also when the chip has no catalogue entry, which puts QE in the second register.
bool KeepsQeInStatus1(const session::ChipDescriptor& chip) {
  const ChipEntry* entry = ChosenEntry(chip);
  return entry && entry->Has(kQeInStatus1);
}

void ComBoxWP8Change(session::Session& s) {
  // The mask limits this list to levels 0 to 7, bits 2 to 4 of the byte; the other list reaches 15
  // and bit 5.
  ComposeProtectByte(s, s.Ctl.ComBoxWP8.ItemIndex & 0x07);
  s.ui.Changed();
}

void ComBoxWPFChange(session::Session& s) {
  ComposeProtectByte(s, s.Ctl.ComBoxWPF.ItemIndex & 0x0F);
  s.ui.Changed();
}

// Changes bit 7 alone, so the level stays whichever of the two lists it came from.
void ChkBoxSRWDClick(session::Session& s) {
  if (s.Ctl.ChkBoxSRWD.Checked) {
    s.Chip.ProtectByte |= kProtectSrwd;
  } else {
    s.Chip.ProtectByte &= static_cast<uint8_t>(~kProtectSrwd);
  }
  ShowProtectByte(s);
  s.ui.Changed();
}

void ResetProtectionLists(session::Session& s) {
  s.Ctl.ComBoxWP8.ItemIndex = 0;
  s.Ctl.ComBoxWPF.ItemIndex = 0;
  // The SRWD tick is still read here: the byte becomes 0x80 with the box ticked, otherwise 0.
  ComposeProtectByte(s, 0);
}

void RadioGpVoltClick(session::Session& s) {
  switch (s.Ctl.RadioGpVolt.ItemIndex) {
    case kVoltage33:
      // 3.3 V has no flag of its own; it is the state with the voltage bits clear.
      s.OpFlags &= static_cast<uint8_t>(~session::kOpFlagVoltageMask);
      session::AddInfoLine(s, text::kVoltage33);
      break;
    case kVoltage50:
      s.OpFlags |= session::kOpFlag50V;
      session::AddInfoLine(s, text::kVoltage50);
      break;
    case kVoltage18:
      s.OpFlags |= session::kOpFlag18V;
      session::AddInfoLine(s, text::kVoltage18);
      break;
    default:
      break;
  }
}

void SelectVoltage(session::Session& s, int item) {
  if (s.Ctl.RadioGpVolt.ItemIndex == item) return;
  // The item must be stored before the handler runs, because the handler reads it from the
  // control.
  s.Ctl.RadioGpVolt.ItemIndex = item;
  RadioGpVoltClick(s);
}

bool TakeChipOptions(session::Session& s) {
  auto& chip = s.Chip;
  auto& c = s.Ctl;
  const uint8_t family = chip.ChipFamily;

  if (family == kFamilySpiEeprom) {
    // The protection controls are hidden for this family, so an SRWD tick left from an
    // earlier flash chip would set the EEPROM's write-protect-enable bit unseen.
    s.EepromProtect = 0;
  }

  if (family < kFamilyI2c) {
    if (session::Ticked(c.ChkBoxSRWD)) {
      chip.ProtectByte |= kProtectSrwd;
    } else {
      chip.ProtectByte &= static_cast<uint8_t>(~kProtectSrwd);
    }
    // The protection byte goes into the first parameter, and QE is added to that copy, so
    // ProtectByte and its label do not show the QE bit.
    chip.ChipParams[0] = chip.ProtectByte;
    if (c.CheckBoxQE.Checked) {
      // MX25L3233 keeps its QE bit in the first status register, the others in the second.
      if (KeepsQeInStatus1(chip)) {
        // Bit 6 is free, since the level ends at bit 5. Level 3 without SRWD gives 0x0C, and 0x4C
        // with QE.
        chip.ChipParams[0] |= kStatus1Qe;
        chip.ChipParams[1] = 0;
      } else {
        chip.ChipParams[1] = kStatus2Qe;
      }
    } else {
      chip.ChipParams[1] = 0;
    }
    session::AddInfoLine(s, base::Format(text::kProtectLogFormat, unsigned{chip.ChipParams[0]}));
  }

  if (family == kFamilyI2c) {
    const auto address = base::ParseNumberText(c.EditDevAdrX.Text);
    if (!address) {
      s.ui.ErrorBox(base::NotAnIntegerMessage(c.EditDevAdrX.Text));
      return false;
    }
    // Keeps the low byte: an entry of 300, which is 0x12C, becomes 0x2C.
    chip.DevAddress = static_cast<uint8_t>(*address & 0xFF);
  } else if (family < kFamilyI2c && chip.LargeFlash) {
    // Added with OR, so the options the catalogue entry set remain.
    chip.ChipOptions |= kOptionLargeFlash;
  }
  return true;
}

uint8_t ClockCodeFor(int clock_item, uint8_t family) {
  // Tested before the clock item, which therefore has no effect for SPD chips.
  if (family >= kFamilySpd) return 200;
  switch (clock_item) {
    case 0:
      return 250;  // CLK=100KHz
    case 1:
      return 50;  // CLK=200KHz
    case 2:
      return 15;  // CLK=400KHz
    default:
      return 5;  // CLK=1MHz
  }
}

}  // namespace nx::chips
