// The log-configuration dialog and the log file written from the information log at exit.
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"
#include "session/session.h"

namespace nx::app {

inline constexpr const char* kLogFileFilter = "All Log Files(*.Log,*.Txt)|*.log;*.Txt";
inline constexpr const char* kLogFileDefaultExt = "log";
inline constexpr base::Text kLogNameMissing = NX_TR("app", "请输入有效的Log文件名称！");
inline constexpr const char* kWriteLogFileError = "Write Log File error!";
inline constexpr const char* kAppendLogHeader = "Quorix Log File!";
// An automatic log file is written only for a log longer than this.
inline constexpr size_t kAutoLogMinLines = 6;

// "&File" > "Config Log File".
void N5Click(session::Session& s);
// TLogCfgForm.
void CheckBoxLogClick(session::Session& s);
void RadioGrpCreatClick(session::Session& s);
void SpeedButtonOPClick(session::Session& s);
// False when the dialog must stay open (an operator-given name left empty).
bool LogCfgOKClick(session::Session& s);

// "NX_" + date + "_" + time, e.g. NX_2027-01-05_03-24-21, with every ":", "/" or blank made
// "-", so that the name is a file name in any locale; without the extension.
std::string AutoLogName(std::string_view iso_date, std::string_view time);

// Runs once as the main window closes, after the ports are closed. A failure goes to a
// message box, or to standard error when the session's ExitSignal is set.
void WriteLogFile(session::Session& s);
// The information log as the log files hold it, in the encoding the dialog chose.
std::string LogFileText(const session::Session& s);

}  // namespace nx::app
