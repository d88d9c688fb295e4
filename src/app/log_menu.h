// The information log's context menu.
#pragma once

#include "session/session.h"

namespace nx::app {

void ClearInformation1Click(session::Session& s);
void CopyInformation1Click(session::Session& s);
void SaveInfotoFile1Click(session::Session& s);

}  // namespace nx::app
