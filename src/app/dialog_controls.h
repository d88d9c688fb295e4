// Controls of the read-size and address-write dialogs, kept between showings.
#pragma once

#include "app/log_controls.h"
#include "app/widgets.h"

namespace nx::app {

struct RdSetControls {
  CheckBox RadioBtnRCP{{}, true};  // the chip's full size
  CheckBox RadioBtnRFIL;           // the loaded file's size
};

struct SetAdrControls {
  TextBox EditAdr{{}, "0x0000"};
  TextBox EditData;
};

struct DialogControls {
  RdSetControls RdSetForm;
  SetAdrControls SetAdrForm;
  LogCfgControls LogCfgForm;
};

}  // namespace nx::app
