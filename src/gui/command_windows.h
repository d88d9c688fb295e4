// The programming commands in the shell: toolbar buttons, menu entries, keys, dialogs.
#pragma once

#include "gui/main_window.h"
#include "gui/shell_context.h"

namespace nx::gui {

void BuildCommandWindows(ShellContext& ctx, TNXProgrammer& main_window);

}  // namespace nx::gui
