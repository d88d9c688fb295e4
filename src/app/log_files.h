// The information log written to a log file at exit.
#pragma once

#include "app/session.h"

namespace nx::app {

void WriteLogFile(Session& s);

}  // namespace nx::app
