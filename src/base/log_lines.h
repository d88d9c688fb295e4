// Adding lines to the information log, and its context menu.
#pragma once

#include <string_view>

#include "base/session.h"

namespace nx::app {

// "> " + time + " " + text
void AddInfoLine(Session& s, std::string_view text, LineKind kind = LineKind::Info);
// "> " + time + " C1: " + text, or " C2: " for channel index 1
void AddChannelLine(Session& s, int channel, std::string_view text, LineKind kind = LineKind::Info);
// The text unchanged, without a time.
void AddDirectLine(Session& s, std::string_view text);

void ClearInformation1Click(Session& s);
void CopyInformation1Click(Session& s);
void SaveInfotoFile1Click(Session& s);

}  // namespace nx::app
