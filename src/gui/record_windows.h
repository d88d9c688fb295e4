// The production record in the shell: File > "生产记录", the status-bar count of rows
// that wait, and the writer's state changes in the information log.
#pragma once

#include "gui/main_window.h"
#include "gui/shell_context.h"
#include "records/connection.h"
#include "records/record_writer.h"

namespace nx::gui {

void BuildRecordWindows(ShellContext& ctx, TNXProgrammer& w, records::RecordWriter& writer,
                        const records::RecordTarget& target);

}  // namespace nx::gui
