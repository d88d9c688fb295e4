#include "chips/chip_selection.h"

#include "chips/chip_change.h"
#include "chips/chip_options.h"

namespace nx::chips {

void SetMenuOrigin(session::Session& s, int x, int y) {
  s.Ctl.ChipWindowX = x;
  s.Ctl.ChipWindowY = y;
}

ScreenPoint ChipWindowPosition(const session::Session& s) {
  return {s.Ctl.ChipWindowX + 5, s.Ctl.ChipWindowY + 10};
}

void DevButtonClick(session::Session& s, const DevButtonPlace& place) {
  SetMenuOrigin(s, place.ButtonLeft + place.WindowLeft + place.ButtonWidth + 15,
                place.GroupBoxTop + place.WindowTop + 120);
  if (s.ui.ShowModal(seams::Dialog::ChipSelect)) s.Chip.ChipFullSize = s.Chip.ChipSize;
}

void ApplyChipEntry(session::Session& s, const ChipEntry& entry) {
  auto& chip = s.Chip;
  chip.LowVoltChip = false;
  chip.ChipOptions = 0;
  chip.PageEraseChip = false;
  chip.NoProtectOptions = false;
  // The DataFlash flag belongs to AT45DB16E alone; it must not follow the operator to
  // the next chip.
  s.OpFlags &= static_cast<uint8_t>(~kOpFlagDataFlash);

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
  if (entry.Has(kSetOpFlag5)) s.OpFlags |= kOpFlagDataFlash;

  SetChipNameText(s, entry.Caption);
}

}  // namespace nx::chips
