// Controls of the small dialogs (read size, address write, fixed serial number, log file),
// kept between showings.
#pragma once

#include "base/log_controls.h"
#include "base/widgets.h"

namespace nx::app {

struct RdSetControls {
  CheckBox RadioBtnRCP{{}, true};  // the chip's full size
  CheckBox RadioBtnRFIL;           // the loaded file's size
};

struct SetAdrControls {
  TextBox EditAdr{{}, "0x0000"};
  TextBox EditData;
};

struct ConfigSNControls {
  TextBox AddrEditSN{{}, "0x00000000"};
  TextBox EditDataSN;
};

struct DialogControls {
  RdSetControls RdSetForm;
  SetAdrControls SetAdrForm;
  LogCfgControls LogCfgForm;
  ConfigSNControls ConfigSNForm;
};

}  // namespace nx::app
