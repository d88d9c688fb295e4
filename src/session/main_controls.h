// Controls of the main window that the behaviour reads or changes.
#pragma once

#include <array>
#include <string>

#include "session/widgets.h"

namespace nx::session {

inline constexpr const char* kChipNamePrompt = "请选择芯片的型号...";
inline constexpr const char* kPortPrompt = "请选择通讯口......";
inline constexpr const char* kNoDevice = "Device = ??????";
// The sum panels while no data are loaded.
inline constexpr const char* kAccPanelEmpty = "ACC CheckSum : ";
inline constexpr const char* kCrcPanelEmpty = "CRC CheckSum : ";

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
  Button SpdBtnBlkChk{{false, true}};
  Button SpdBtnErase{{false, true}};
  TextBox ProductEditX;

  // Chip group.
  TextBox MCUNameEdit{{}, kChipNamePrompt};
  Button DevButton;
  Label lbFlashSize{{}, "xxxxKB"};
  RadioGroup RadioGpVolt;  // 0 = 3.3 V, 1 = 5.0 V, 2 = 1.8 V
  Group GroupBoxCtrl{{false, true}};
  CheckBox EnBlankChk, EnEraseChk;
  CheckBox EnProgChk{{}, true};
  CheckBox EnVerifyChk{{}, true};
  RadioGroup RadioGroupSpd{{false, true}, 3};
  CheckBox ChkBoxCPES{{false, true}, false};

  // Inner tabs of the chip page.
  TabSheet TabChipSet{false}, TabProCtrl, TabSheetDP;

  // Production control tab: production count, automatic detection, power timing.
  CheckBox ChkBoxNumb;
  SpinEdit SpinEditNumb;
  CheckBox CheckBoxAut;
  SpinEdit SpinEditIn{{}, 500};
  SpinEdit SpinEditOut{{}, 500};
  SpinEdit SpinEditPTM{{}, 100};
  SpinEdit SpinPowDown{{}, 100};

  // Serial numbers on the production control tab; their boxes follow CheckBoxSN.
  CheckBox CheckBoxSN;
  TextBox SNEdit{{true, false}, "0x00000000"};
  TextBox GainEdit{{true, false}, "0x01"};
  TextBox AddrEdit{{true, false}, "0x0000FFF0"};
  CheckBox SNOrderChk{{true, false}, false};
  CheckBox ChkBoxPCSN{{true, false}, false};
  CheckBox ChkBoxStrSN{{false, false}, false};
  Button BitBtnFixSN;

  // Device group.
  ComboBox ComboBoxCOM{{}, {}, -1, kPortPrompt};
  Button BitBtnFresh, BitBtnFindCOM;
  Label InfoPanel{{}, kNoDevice};

  Gauge GaugeBar1, GaugeBar2;

  // Outer tabs.
  TabSheet TabSheetChip, TabSheetFlash{false}, TabSheetRdData{false};
  int ViewPageIndex = 0;  // ViewPageCtrl's active page: 0 = TabSheetChip

  // Status bar panels.
  std::array<std::string, 4> StatusPanels{kAccPanelEmpty, kCrcPanelEmpty, "烧写OK总数: 0",
                                          "烧写NG总数: 0"};

  // Menu entries whose visibility the behaviour changes.
  MenuEntry ReadTargetChipMemory1{{false, true}};
  MenuEntry AddressWrite1{{false, true}};
  MenuEntry ReadChipIDandStatus1;
  MenuEntry Project1{{false, true}};
};

}  // namespace nx::session
