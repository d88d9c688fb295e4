// The data subsystem's part of the shell: the hex grids, the checksum tab, the data-view
// window, and the load, save and view commands of the toolbar and the menu.
#pragma once

#include "gui/main_window.h"
#include "gui/shell_context.h"

namespace nx::gui {

void BuildDataWindows(ShellContext& ctx, TNXProgrammer& main_window);

}  // namespace nx::gui
