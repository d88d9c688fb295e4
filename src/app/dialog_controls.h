// Controls of the read-size, address-write and fixed-serial-number dialogs, kept between showings.
#pragma once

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

struct ConfigSNControls {
  TextBox AddrEditSN{{}, "0x00000000"};
  TextBox EditDataSN;
};

struct DialogControls {
  RdSetControls RdSetForm;
  SetAdrControls SetAdrForm;
  ConfigSNControls ConfigSNForm;
};

}  // namespace nx::app
