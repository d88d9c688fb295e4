/*
 * Registers the log-configuration dialog and connects the log and project menu entries to their
 * commands, each followed by a refresh of the shell.
 */
#include "gui/file_windows.h"

#include <QAction>

#include "app/claimed_serials.h"
#include "app/log_files.h"
#include "data/project_file.h"
#include "gui/log_cfg_form.h"

namespace nx::gui {

void BuildFileWindows(ShellContext& ctx, TNXProgrammer& w) {
  ctx.ui.RegisterDialog(seams::Dialog::LogConfig, new TLogCfgForm(ctx, &w));
  auto connect = [&ctx, &w](const char* action, void (*command)(session::Session&)) {
    if (auto* a = w.Action(action)) {
      QObject::connect(a, &QAction::triggered, &w, [&ctx, command] {
        command(ctx.s);
        ctx.ui.RefreshNow();
      });
    }
  };
  // Save and load each serve two action names; a name the window lacks is skipped. Both load
  // entries use the variant that keeps claims.
  connect("ConfigLogFile1", app::N5Click);
  connect("SaveToQuorixProject", data::SaveToQuorixProjectClick);
  connect("LoadFromQuorixProject", app::LoadProjectKeepingClaims);
  connect("FileSaveProject1", data::SaveToQuorixProjectClick);
  connect("FileLoadProject1", app::LoadProjectKeepingClaims);
}

}  // namespace nx::gui
