// Controls of the log-configuration dialog: the log settings exist only as their state.
#pragma once

#include <array>

#include "base/text.h"
#include "session/widgets.h"

namespace nx::session {

inline constexpr const char* kDefaultLogName = "NX_2016xx.log";

// The captions of the two choices, as the dialog shows them and nxcli accepts them.
inline constexpr std::array<base::Text, 2> kLogNamingItems{NX_TR("session", "系统自动生成Logo文件"),
                                                           NX_TR("session", "客户指定Log文件")};
// How log files are written: the original's GBK with CR LF, or UTF-8 with LF for the
// tools of a Linux machine.
inline constexpr std::array<base::Text, 2> kLogEncodingItems{NX_TR("session", "GBK编码，CR LF换行"),
                                                             NX_TR("session", "UTF-8编码，LF换行")};
inline constexpr std::array<base::Text, 3> kLogModeItems{NX_TR("session", "生成新的文件"),
                                                         NX_TR("session", "覆盖原文件"),
                                                         NX_TR("session", "追加到原文件尾部")};

struct LogCfgControls {
  CheckBox CheckBoxLog{{.Checked = true}};
  RadioGroup RadioGrpCreat;                    // 0 = automatic name, 1 = operator-given file
  RadioGroup RadioGrpMod{{.Enabled = false}};  // 0 = new file, 1 = overwrite, 2 = append
  RadioGroup RadioGrpEnc;  // 0 = GBK with CR LF, 1 = UTF-8 with LF; the saved log as well
  Button SpeedButtonOP{{.Enabled = false}};
  TextBox EditLogName{{.Enabled = false}, {.Text = kDefaultLogName}};
};

}  // namespace nx::session
