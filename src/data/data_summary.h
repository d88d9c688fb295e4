// What a data-file load or a read-back reports about the buffer.
#pragma once

#include "app/session.h"

namespace nx::data {

void ShowDataSummary(app::Session& s);

}  // namespace nx::data
