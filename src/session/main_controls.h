// Controls of the main window that the behaviour reads or changes.
#pragma once

#include <array>
#include <string>

#include "base/text.h"
#include "base/text_format.h"
#include "session/widgets.h"

namespace nx::session {

inline constexpr base::Text kChipNamePrompt = NX_TR("session", "请选择芯片的型号...");
inline constexpr base::Text kPortPrompt = NX_TR("session", "请选择通讯口......");
inline constexpr const char* kNoDevice = "Device = ??????";
// The sum panels while no data are loaded.
inline constexpr const char* kAccPanelEmpty = "ACC CheckSum : ";
inline constexpr const char* kCrcPanelEmpty = "CRC CheckSum : ";
// Status-bar panels 2 and 3: the OK and NG totals.
inline constexpr base::Text kOkTotalPanel = NX_TR("session", "烧写OK总数: %d");
inline constexpr base::Text kNgTotalPanel = NX_TR("session", "烧写NG总数: %d");

// The values the spin boxes of the production control tab offer; nxcli and a loaded
// project keep to them too.
struct SpinRange {
  int Min;
  int Max;
};
inline constexpr SpinRange kSpinEditNumbRange{0, 1000000};
inline constexpr SpinRange kSpinEditInRange{300, 1500};
inline constexpr SpinRange kSpinEditOutRange{300, 2000};
inline constexpr SpinRange kSpinEditPTMRange{10, 2000};
inline constexpr SpinRange kSpinPowDownRange{10, 2000};
// The characters the serial-number boxes hold.
inline constexpr int kSNEditLength = 10;
inline constexpr int kGainEditLength = 4;
inline constexpr int kAddrEditLength = 10;

struct MainControls {
  // Toolbar.
  Button SpdBtnExit, SpdBtnOpen, SpdBtnSave, SpdBtnDownLoad, SpeedButtonRD, SpdBtnAutoP, SpdBtnProg,
      SpdBtnVerify;
  Button SpdBtnBlkChk{{.Visible = false}};
  Button SpdBtnErase{{.Visible = false}};
  TextBox ProductEditX;

  // Chip group.
  TextBox MCUNameEdit{{.Text = std::string(kChipNamePrompt)}};
  Button DevButton;
  Label lbFlashSize{{.Caption = "xxxxKB"}};
  RadioGroup RadioGpVolt;  // 0 = 3.3 V, 1 = 5.0 V, 2 = 1.8 V
  Group GroupBoxCtrl{{.Visible = false}};
  CheckBox EnBlankChk, EnEraseChk;
  CheckBox EnProgChk{{.Checked = true}};
  CheckBox EnVerifyChk{{.Checked = true}};
  // A failed verify reads the chip back to name the cause, on chips that read back quickly.
  CheckBox ChkBoxRdBack{{.Checked = true}};
  RadioGroup RadioGroupSpd{{.Visible = false}, {.ItemIndex = 3}};
  CheckBox ChkBoxCPES{{.Visible = false}};

  // Inner tabs of the chip page.
  TabSheet TabChipSet{.TabVisible = false}, TabProCtrl, TabSheetDP;

  // Production control tab: production count, automatic detection, power timing.
  CheckBox ChkBoxNumb;
  SpinEdit SpinEditNumb;
  CheckBox CheckBoxAut;
  SpinEdit SpinEditIn{{.Value = 500}};
  SpinEdit SpinEditOut{{.Value = 500}};
  SpinEdit SpinEditPTM{{.Value = 100}};
  SpinEdit SpinPowDown{{.Value = 100}};

  // Serial numbers on the production control tab; their boxes follow CheckBoxSN.
  CheckBox CheckBoxSN;
  TextBox SNEdit{{.Enabled = false}, {.Text = "0x00000000"}};
  TextBox GainEdit{{.Enabled = false}, {.Text = "0x01"}};
  TextBox AddrEdit{{.Enabled = false}, {.Text = "0x0000FFF0"}};
  CheckBox SNOrderChk{{.Enabled = false}};
  CheckBox ChkBoxPCSN{{.Enabled = false}};
  // What the serial numbers belong to; empty: named after the data (app::ProductName).
  TextBox ProductEdit;
  CheckBox ChkBoxStrSN{{.Visible = false, .Enabled = false}};
  Button BitBtnFixSN;

  // Device group.
  ComboBox ComboBoxCOM{{.Text = std::string(kPortPrompt)}};
  Button BitBtnFresh, BitBtnFindCOM;
  Label InfoPanel{{.Caption = kNoDevice}};

  Gauge GaugeBar1, GaugeBar2;

  // Outer tabs.
  TabSheet TabSheetChip, TabSheetFlash{.TabVisible = false}, TabSheetRdData{.TabVisible = false};
  int ViewPageIndex = 0;  // ViewPageCtrl's active page: 0 = TabSheetChip

  // Status bar panels.
  std::array<std::string, 4> StatusPanels{kAccPanelEmpty, kCrcPanelEmpty,
                                          base::Format(kOkTotalPanel, 0),
                                          base::Format(kNgTotalPanel, 0)};

  // Menu entries whose visibility the behaviour changes.
  MenuEntry ReadTargetChipMemory1{{.Visible = false}};
  MenuEntry AddressWrite1{{.Visible = false}};
  MenuEntry ReadChipIDandStatus1;
  MenuEntry Project1{{.Visible = false}};
};

}  // namespace nx::session
