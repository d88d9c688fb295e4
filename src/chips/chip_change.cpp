#include "chips/chip_change.h"

#include <cstdio>
#include <string>

#include "base/text_format.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_options.h"
#include "chips/chip_texts.h"
#include "session/log_lines.h"
#include "session/panels.h"

namespace nx::chips {

namespace {

constexpr uint32_t kLargeSizeKB = 1024;
constexpr uint32_t kMegabyteLineFrom = 0x400000;

void HideAndUntickQE(session::Session& s) {
  s.Ctl.CheckBoxQE.Visible = false;
  s.Ctl.CheckBoxQE.Checked = false;
}

void HideProtectionControls(session::Session& s) {
  s.Ctl.ChkBoxSRWD.Visible = false;
  s.Ctl.LabelWP.Visible = false;
  s.Ctl.ComBoxWP8.Visible = false;
  s.Ctl.ComBoxWPF.Visible = false;
}

// Below 1 KB a chip's size counts as 0 KB.
uint32_t SizeInKB(uint32_t size) {
  return size < 1024 ? 0 : size / 1024;
}

void LogChipSize(session::Session& s) {
  const uint32_t size = s.Chip.ChipSize;
  if (size < kMegabyteLineFrom) {
    session::AddInfoLine(s, base::Format(text::kSizeBytesFormat, size, size / 1024));
  } else {
    session::AddInfoLine(s, base::Format(text::kSizeMegabytesFormat, size / 1024, size / 1048576));
  }
}

// Writes what an entry names into the descriptor; an optional value it does not name
// keeps what the descriptor held.
void WriteEntryValues(session::Session& s, const ChipEntry& entry) {
  auto& chip = s.Chip;
  chip.LowVoltChip = false;
  chip.ChipOptions = 0;
  chip.PageEraseChip = false;
  chip.NoProtectOptions = false;
  // The DataFlash flag belongs to AT45DB16E alone; it must not follow the operator to
  // the next chip.
  s.OpFlags &= static_cast<uint8_t>(~session::kOpFlagDataFlash);

  chip.ChipFamily = entry.ChipFamily;
  chip.ChipSize = entry.ChipSize;
  if (entry.ChipCode) chip.ChipCode = *entry.ChipCode;
  if (entry.EraseTime) chip.EraseTime = *entry.EraseTime;
  if (entry.IdByte1) chip.IdByte1 = *entry.IdByte1;
  if (entry.IdByte2) chip.IdByte2 = *entry.IdByte2;
  if (entry.PageSize) chip.PageSize = *entry.PageSize;
  if (entry.I2cAddrMode) chip.I2cAddrMode = *entry.I2cAddrMode;
  chip.ChipOptions = entry.ChipOptions;
  chip.LowVoltChip = entry.Has(kLowVolt);
  chip.PageEraseChip = entry.Has(kPageErase);
  chip.NoProtectOptions = entry.Has(kNoProtect);
  if (entry.Has(kSetOpFlag5)) s.OpFlags |= session::kOpFlagDataFlash;
}

// Whether the name differs from the one the name box shows: the chosen chip's, or before
// any choice the prompt, which a project saved then names as its chip.
bool NamesAnotherChip(const session::Session& s, std::string_view name) {
  return name != ChosenName(s);
}

// The chip change: the name box and the log, the loaded data dropped, the window fitted to
// the family.
void ChangeChip(session::Session& s, std::string_view name) {
  auto& c = s.Ctl;
  auto& chip = s.Chip;
  const uint8_t family = chip.ChipFamily;

  c.MCUNameEdit.Text = name;
  c.ReadChipIDandStatus1.Visible = family < kFamilyI2c;
  chip.ChipName = name;
  session::AddInfoLine(s, base::Format(text::kChipSelectedFormat, chip.ChipName.c_str()));
  if (family < kFamilySpd) LogChipSize(s);

  s.RawRead = 0;
  chip.LargeFlash = false;
  s.ChipSelected = 1;
  // A file loaded for the previous chip must be loaded again; the window says so.
  if (s.DataLoaded) session::AddInfoLine(s, text::kDataDropped, session::LineKind::Warning);
  session::DropLoadedData(s);

  SelectVoltage(s, kVoltage33);

  c.ChkBoxNotBLK.Visible = false;
  c.SpdBtnErase.Visible = true;
  c.SpdBtnBlkChk.Visible = true;
  c.TabSheetFlash.TabVisible = true;
  c.LabelRD.Visible = c.EditRD.Visible = c.ChkBoxCPES.Visible = family < kFamilyI2c;
  c.EditDevAdrX.Visible = c.LabelDevAdr.Visible = family == kFamilyI2c;
  c.BitBtnFixSN.Enabled = family < kFamilySpd;
  c.GroupBoxCtrl.Visible = family < kFamilyI2c;
  c.RadioGroupSpd.Visible = family >= kFamilyI2c;
  c.AddressWrite1.Visible = family == kFamilyI2c;
  c.PageControl1Index = 0;

  chip.ChipSizeKB = SizeInKB(chip.ChipSize);
  for (auto& ch : s.Ch) ch.EndAdr = chip.ChipSizeKB == 0 ? 1 : chip.ChipSizeKB;

  if (family < kFamilyI2c) {
    SetupFlashFamily(s);
  } else if (family == kFamilyMicrowire) {
    SetupMicrowireFamily(s);
  } else if (family == kFamilySpiEeprom) {
    SetupSpiEepromFamily(s);
  } else {
    SetupI2cFamily(s);
  }

  c.lbFlashSize.Caption = chip.ChipSizeKB == 0
                              ? base::Format(text::kFlashSizeBytes, chip.ChipSize)
                              : base::Format(text::kFlashSizeKBytes, chip.ChipSizeKB);
  session::AddDirectLine(s, text::kDottedLine);
  s.Data.ChipStartAdr = 0;
  s.Data.ChipEndAdr = chip.ChipSize - 1;

  if (chip.LowVoltChip) SelectVoltage(s, kVoltage18);
  s.ui.Changed();
}

// The one way a chip is chosen. The descriptor keeps the entry (none for a name the catalogue
// lacks); only another name changes the chip, as the name box fired its change only when its
// text changed. A project names its chip but not its full size: the entry gives it.
uint32_t FullSizeOf(const session::Session& s, const ChipEntry* entry, uint32_t size) {
  if (entry) return entry->ChipSize;
  return s.Chip.ChipFullSize != 0 ? s.Chip.ChipFullSize : size;
}

void TakeChip(session::Session& s, const ChipEntry* entry, std::string_view name) {
  auto& chip = s.Chip;
  chip.CatalogueIndex = entry ? CatalogueIndexOf(*entry) : std::nullopt;
  if (NamesAnotherChip(s, name)) ChangeChip(s, name);
  chip.ChipFullSize = FullSizeOf(s, entry, chip.ChipSize);
  s.ui.Changed();
}

}  // namespace

void ChooseChip(session::Session& s, const ChipEntry& entry) {
  if (session::RefuseWhileWorking(s)) return;
  WriteEntryValues(s, entry);
  TakeChip(s, &entry, entry.Caption);
}

void ChooseProjectChip(session::Session& s, std::string_view name) {
  const ChipEntry* entry = FindChipEntry(name);
  if (!entry || !NamesAnotherChip(s, name)) {
    TakeChip(s, entry, name);
    return;
  }
  // A project keeps the size of the range it holds, often trimmed to its data: the chip is
  // shown and set up as large as it is, and the range is the project's.
  auto& chip = s.Chip;
  const uint32_t kept = chip.ChipSize;
  chip.ChipSize = entry->ChipSize;
  TakeChip(s, entry, name);
  chip.ChipSize = kept;
  chip.ChipSizeKB = SizeInKB(kept);
  s.Data.ChipEndAdr = kept - 1;
}

uint32_t ProjectChipFullSize(const session::Session& s, std::string_view name, uint32_t size) {
  if (name.empty()) return s.Chip.ChipFullSize;
  return FullSizeOf(s, FindChipEntry(name), size);
}

std::string_view ChosenName(const session::Session& s) {
  const std::string& chosen = s.Chip.ChipName;
  return chosen.empty() ? std::string_view(session::kChipNamePrompt) : std::string_view(chosen);
}

const ChipEntry* ChosenEntry(const session::ChipDescriptor& chip) {
  return CatalogueEntryAt(chip.CatalogueIndex);
}

void SetupFlashFamily(session::Session& s) {
  auto& c = s.Ctl;
  auto& chip = s.Chip;
  chip.LargeFlash = chip.ChipSizeKB >= kLargeSizeKB;
  // Bytes 2 to 7 are cleared too, so that the instruction codes of an SPI EEPROM chosen
  // before never travel with a flash chip.
  chip.ChipParams.fill(0);

  ResetProtectionLists(s);

  c.ChkBoxNotBLK.Visible = true;
  HideProtectionControls(s);
  c.CheckBoxWRP.Visible = false;

  c.TabChipSet.TabVisible = true;
  c.TabSheetFlash.TabVisible = false;

  if (!chip.NoProtectOptions) {
    c.LabelWP.Visible = true;
    c.ComBoxWP8.Visible = chip.ChipSizeKB < kLargeSizeKB;
    c.ComBoxWPF.Visible = chip.ChipSizeKB >= kLargeSizeKB;
    c.ChkBoxSRWD.Visible = !KeepsQeInStatus1(chip);
  }

  c.CheckBoxQE.Visible = true;
  c.CheckBoxQE.Checked = false;

  c.EnBlankChk.Visible = true;
  c.EnEraseChk.Visible = true;
}

void SetupMicrowireFamily(session::Session& s) {
  auto& c = s.Ctl;
  s.Chip.EraseTime = 100;
  ResetProtectionLists(s);
  c.ChkBoxNotBLK.Visible = false;
  HideAndUntickQE(s);
  HideProtectionControls(s);
  c.CheckBoxWRP.Visible = false;
  c.RadioGroupSpd.ItemIndex = 0;  // CLK=100KHz
  c.TabChipSet.TabVisible = false;
}

void SetupSpiEepromFamily(session::Session& s) {
  auto& c = s.Ctl;
  // Write status, read status, write disable, write enable, 0xC7, 0x83, write, read.
  s.Chip.ChipParams = {0x01, 0x05, 0x04, 0x06, 0xC7, 0x83, 0x02, 0x03};
  ResetProtectionLists(s);
  c.RadioGroupSpd.ItemIndex = 3;  // CLK=1MHz
  HideAndUntickQE(s);
  HideProtectionControls(s);
  c.CheckBoxWRP.Visible = false;
  c.ChkBoxNotBLK.Visible = true;
  c.TabChipSet.TabVisible = false;
  s.Chip.DevAddress = 0xA0;
  c.EditDevAdrX.Text = session::text::kDevAddressDefault;
}

void SetupI2cFamily(session::Session& s) {
  auto& c = s.Ctl;
  s.Chip.EraseTime = 100;
  ResetProtectionLists(s);
  c.ChkBoxNotBLK.Visible = true;
  HideAndUntickQE(s);
  HideProtectionControls(s);
  c.SpdBtnErase.Visible = false;
  c.SpdBtnBlkChk.Visible = false;
  c.TabChipSet.TabVisible = true;
  c.CheckBoxWRP.Visible = s.Chip.ChipFamily == kFamilySpd;
  s.Chip.DevAddress = 0xA0;
  c.EditDevAdrX.Text = session::text::kDevAddressDefault;
}

}  // namespace nx::chips
