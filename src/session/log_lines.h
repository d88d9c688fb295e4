// Adding lines to the information log.
#pragma once

#include <string_view>

#include "session/session.h"

namespace nx::session {

// "> " + time + " " + text
void AddInfoLine(Session& s, std::string_view text, LineKind kind = LineKind::Info);
// "> " + time + " C1: " + text, or " C2: " for channel index 1
void AddChannelLine(Session& s, int channel, std::string_view text, LineKind kind = LineKind::Info);
// The text unchanged, without a time.
void AddDirectLine(Session& s, std::string_view text);

}  // namespace nx::session
