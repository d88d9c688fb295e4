// Controls of the log-configuration dialog: the log settings exist only as their state.
#pragma once

#include "session/widgets.h"

namespace nx::session {

inline constexpr const char* kDefaultLogName = "NX_2016xx.log";

struct LogCfgControls {
  CheckBox CheckBoxLog{{.Checked = true}};
  RadioGroup RadioGrpCreat;                    // 0 = automatic name, 1 = operator-given file
  RadioGroup RadioGrpMod{{.Enabled = false}};  // 0 = new file, 1 = overwrite, 2 = append
  Button SpeedButtonOP{{.Enabled = false}};
  TextBox EditLogName{{.Enabled = false}, {.Text = kDefaultLogName}};
};

}  // namespace nx::session
