// Controls of the chip-configuration tab and the chip-selection window.
#pragma once

#include <string>
#include <vector>

#include "session/widgets.h"

namespace nx::session {

namespace text {
// Chip-configuration tab.
inline constexpr const char* kLabelWPInitial = "Protected Setting:  0x00 ";
inline constexpr const char* kLabelDevAdr = "Device Address:  ";
inline constexpr const char* kDevAddressDefault = "0xA0";
inline constexpr const char* kLabelRD = "Read Bytes: ";
}  // namespace text

// The characters the device-address box holds.
inline constexpr int kEditDevAdrXLength = 4;

// "000: No Protection" ... "111: Protected All" (eight levels) and
// "0000: No Protection" ... "1111: Protected ALL" (sixteen levels).
std::vector<std::string> ProtectionLevels8();
std::vector<std::string> ProtectionLevels16();

struct ChipControls {
  // Chip-configuration tab (TabChipSet).
  session::Label LabelWP{{.Visible = false}, {.Caption = text::kLabelWPInitial}};
  session::ComboBox ComBoxWP8{{.Visible = false}, {.Items = ProtectionLevels8(), .ItemIndex = 0}};
  session::ComboBox ComBoxWPF{{.Visible = false}, {.Items = ProtectionLevels16(), .ItemIndex = 0}};
  session::CheckBox ChkBoxSRWD{{.Visible = false}};
  session::CheckBox CheckBoxQE{{.Visible = false}};
  session::CheckBox CheckBoxWRP{{.Visible = false}};
  session::Label LabelDevAdr{{.Visible = false}, {.Caption = text::kLabelDevAdr}};
  session::TextBox EditDevAdrX{{.Visible = false}, {.Text = text::kDevAddressDefault}};
  session::Label LabelRD{{.Caption = text::kLabelRD}};
  session::TextBox EditRD;
  session::CheckBox ChkBoxNotBLK{{.Visible = false}};

  // The active page of PageControl1, the page control that holds TabChipSet (page 0),
  // TabProCtrl and TabSheetDP.
  int PageControl1Index = 0;

  // Chip-selection window: the point where its menu pops up, in screen pixels.
  int ChipWindowX = 0;
  int ChipWindowY = 0;
};

}  // namespace nx::session
