// The chip subsystem's part of the shell: the chip-selection window, the chip-configuration
// tab, and the main-window controls whose events the chip configuration handles.
#pragma once

#include "gui/main_window.h"
#include "gui/shell_context.h"

namespace nx::gui {

void BuildChipWindows(ShellContext& ctx, TNXProgrammer& main_window);

}  // namespace nx::gui
