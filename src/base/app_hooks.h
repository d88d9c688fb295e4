// The routines of app that link, chips and data call: declared here, below them, and
// defined in app, so that no include points up. Each stays in the app file named.
#pragma once

#include "base/session.h"

namespace nx::app {

// startup.cpp: the image that start-up loads and a firmware upgrade sends.
inline constexpr const char* kFirmwareFileName = "VRxNXPlus.VFR";

// supervision.cpp: after each chunk of channel 1's raw chip stream.
void RawReadProgress(Session& s);

// serial_numbers.cpp: after channel n verified, the next number is one step past the one
// its chip took.
void AdvanceSerialNumber(Session& s, int n);

// commands_production.cpp.
void CheckBoxAutClick(Session& s);
void CheckBoxSNClick(Session& s);
// Status-bar panels 2 and 3, with their captions: after an Auto ended on-line, after an
// off-line report.
void ShowOkTotal(Session& s);
void ShowNgTotal(Session& s);
void ShowOffLineOkTotal(Session& s);
void ShowOffLineNgTotal(Session& s);

}  // namespace nx::app
