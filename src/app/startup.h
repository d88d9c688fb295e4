// Program start and end as the main window sees them.
#pragma once

#include "app/session.h"

namespace nx::app {

inline constexpr const char* kFirmwareFileName = "VRxNXPlus.VFR";

// Runs when the main window is first shown.
void FormShow(Session& s);
// "退出" and "E&xit": closes the ports, then the main window.
void SpdBtnExitClick(Session& s);
// Runs whenever the main window closes: ports first, then the log file.
void FormClose(Session& s);
// "&Help" > "About".
void About1Click(Session& s);

}  // namespace nx::app
