/*
 * Appends lines to the session's log and only then calls Changed, so a refresh already finds the
 * new line there.
 */
#include "session/log_lines.h"

#include <string>

namespace nx::session {

void AddInfoLine(Session& s, std::string_view text, LineKind kind) {
  std::string line = "> " + s.platform.LongTime() + " ";
  line += text;
  s.Log.Append(std::move(line), kind);
  s.ui.Changed();
}

void AddChannelLine(Session& s, int channel, std::string_view text, LineKind kind) {
  // Any index other than 0 is labelled C2; nothing checks the range.
  std::string line = "> " + s.platform.LongTime() + (channel == 0 ? " C1: " : " C2: ");
  line += text;
  s.Log.Append(std::move(line), kind);
  s.ui.Changed();
}

void AddDirectLine(Session& s, std::string_view text) {
  s.Log.Append(std::string(text));
  s.ui.Changed();
}

}  // namespace nx::session
