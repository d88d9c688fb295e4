/*
 * Clears, copies or saves the information log; saving uses LogFileText, so the encoding chosen in
 * the log dialog applies here too.
 */
#include "app/log_menu.h"

#include <string>

#include "app/log_files.h"
#include "base/file_io.h"
#include "base/text_codec.h"

namespace nx::app {

void ClearInformation1Click(session::Session& s) {
  s.Log.Clear();
  s.ui.Changed();
}

void CopyInformation1Click(session::Session& s) {
  std::string text = s.Log.Text();
  // The pane's text has no line break after its last line.
  if (text.size() >= 2) text.resize(text.size() - 2);
  s.ui.SetClipboard(text);
}

void SaveInfotoFile1Click(session::Session& s) {
  auto path = s.ui.SaveFile({"All Log Files(*.Log)|*.log", "log", ""});
  if (!path) return;
  std::string error;
  // Shows the actual reason, unlike the fixed text used at exit.
  if (!base::WriteFileAtomically(*path, LogFileText(s), error)) s.ui.ErrorBox(error);
}

}  // namespace nx::app
