// Program start and end as the main window sees them.
#pragma once

#include "base/firmware_keys.h"  // kFirmwareFileName
#include "session/session.h"

namespace nx::app {

// Runs when the main window is first shown.
void FormShow(session::Session& s);
// "退出" and "E&xit": closes the ports, then the main window.
void SpdBtnExitClick(session::Session& s);
// Runs once whenever the main window closes, whether through Exit, the close box or a
// signal (`ExitSignal` set): ports first, then the log file. Every exit step goes here.
void FormClose(session::Session& s);
// "&Help" > "About".
void About1Click(session::Session& s);

}  // namespace nx::app
