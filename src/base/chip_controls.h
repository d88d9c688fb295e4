// Controls of the chip-configuration tab and the chip-selection window.
#pragma once

#include <string>
#include <vector>

#include "base/chip_texts.h"
#include "base/widgets.h"

namespace nx::chips {

// "000: No Protection" ... "111: Protected All" (eight levels) and
// "0000: No Protection" ... "1111: Protected ALL" (sixteen levels).
std::vector<std::string> ProtectionLevels8();
std::vector<std::string> ProtectionLevels16();

struct ChipControls {
  // Chip-configuration tab (TabChipSet).
  app::Label LabelWP{{false, true}, text::kLabelWPInitial};
  app::ComboBox ComBoxWP8{{false, true}, ProtectionLevels8(), 0, {}};
  app::ComboBox ComBoxWPF{{false, true}, ProtectionLevels16(), 0, {}};
  app::CheckBox ChkBoxSRWD{{false, true}, false};
  app::CheckBox CheckBoxQE{{false, true}, false};
  app::CheckBox CheckBoxWRP{{false, true}, false};
  app::Label LabelDevAdr{{false, true}, text::kLabelDevAdr};
  app::TextBox EditDevAdrX{{false, true}, text::kDevAddressDefault};
  app::Label LabelRD{{true, true}, text::kLabelRD};
  app::TextBox EditRD;
  app::CheckBox ChkBoxNotBLK{{false, true}, false};

  // The active page of PageControl1, the page control that holds TabChipSet (page 0),
  // TabProCtrl and TabSheetDP.
  int PageControl1Index = 0;

  // Chip-selection window: the point where its menu pops up, in screen pixels.
  int ChipWindowX = 0;
  int ChipWindowY = 0;
};

}  // namespace nx::chips
