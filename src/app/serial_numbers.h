// Serial numbers placed into the data and advanced after each good chip.
#pragma once

#include "app/session.h"

namespace nx::app {

void PlaceSerialNumber(Session& s);
void AdvanceSerialNumber(Session& s);

}  // namespace nx::app
