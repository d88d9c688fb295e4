// The log-file dialog and the project commands: "Config Log File" and the "Project" menu.
#pragma once

#include "gui/main_window.h"
#include "gui/shell_context.h"

namespace nx::gui {

void BuildFileWindows(ShellContext& ctx, TNXProgrammer& main_window);

}  // namespace nx::gui
