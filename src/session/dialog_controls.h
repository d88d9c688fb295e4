// Controls of the small dialogs (read size, address write, fixed serial number, log file),
// kept between showings.
#pragma once

#include "session/log_controls.h"
#include "session/widgets.h"

namespace nx::session {

struct RdSetControls {
  CheckBox RadioBtnRCP{{.Checked = true}};  // the chip's full size
  CheckBox RadioBtnRFIL;                    // the loaded file's size
};

struct SetAdrControls {
  TextBox EditAdr{{.Text = "0x0000"}};
  TextBox EditData;
};

struct ConfigSNControls {
  TextBox AddrEditSN{{.Text = "0x00000000"}};
  TextBox EditDataSN;
};

struct DialogControls {
  RdSetControls RdSetForm;
  SetAdrControls SetAdrForm;
  LogCfgControls LogCfgForm;
  ConfigSNControls ConfigSNForm;
};

}  // namespace nx::session
