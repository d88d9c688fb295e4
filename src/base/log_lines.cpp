/*
 * Puts lines into the session's log and serves the commands that clear, copy and save it. Whatever
 * alters the log calls ui.Changed afterwards, while copying and saving only read its text.
 */
#include "base/log_lines.h"

#include <string>

#include "base/file_io.h"
#include "base/text_codec.h"

namespace nx::app {

void AddInfoLine(Session& s, std::string_view text, LineKind kind) {
  std::string line = "> " + s.platform.LongTime() + " ";
  line += text;
  s.Log.Append(std::move(line), kind);
  s.ui.Changed();
}

void AddChannelLine(Session& s, int channel, std::string_view text, LineKind kind) {
  std::string line = "> " + s.platform.LongTime() + (channel == 0 ? " C1: " : " C2: ");
  line += text;
  s.Log.Append(std::move(line), kind);
  s.ui.Changed();
}

void AddDirectLine(Session& s, std::string_view text) {
  s.Log.Append(std::string(text));
  s.ui.Changed();
}

void ClearInformation1Click(Session& s) {
  s.Log.Clear();
  s.ui.Changed();
}

void CopyInformation1Click(Session& s) {
  // An empty text skips the trim below and is still handed to SetClipboard.
  std::string text = s.Log.Text();
  // The pane's text has no line break after its last line.
  if (text.size() >= 2) text.resize(text.size() - 2);
  s.ui.SetClipboard(text);
}

void SaveInfotoFile1Click(Session& s) {
  auto path = s.ui.SaveFile({"All Log Files(*.Log)|*.log", "log", ""});
  // No path means no file was chosen, so nothing is written and no error shows.
  if (!path) return;
  std::string error;
  if (!WriteFileAtomically(*path, ToGbk(s.Log.Text()), error)) s.ui.ErrorBox(error);
}

}  // namespace nx::app
