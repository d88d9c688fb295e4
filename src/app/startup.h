// Program start and end as the main window sees them.
#pragma once

#include <optional>
#include <string>

#include "base/firmware_keys.h"  // kFirmwareFileName
#include "session/session.h"

namespace nx::app {

// Runs when the main window is first shown.
void FormShow(session::Session& s);
// "退出" and "E&xit": closes the ports, then the main window; while channels work the
// window's close asks first and the ports stay open until the operator agrees.
void SpdBtnExitClick(session::Session& s);
// The question to ask before an exit would cut channels off in mid-operation, naming them
// and what they do; none when nothing would be cut or a signal ends the program.
std::optional<std::string> ExitQuestion(const session::Session& s);
// Runs once whenever the main window closes, whether through Exit, the close box or a
// signal (`ExitSignal` set): ports first, then the log file. Every exit step goes here.
void FormClose(session::Session& s);
// "&Help" > "About".
void About1Click(session::Session& s);

}  // namespace nx::app
