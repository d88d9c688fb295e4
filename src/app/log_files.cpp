#include "app/log_files.h"

namespace nx::app {

// The log-file options and their writer arrive with the log-file dialog.
void WriteLogFile(Session&) {}

}  // namespace nx::app
