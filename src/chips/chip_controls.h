// Controls of the chip-configuration tab and the chip-selection window.
#pragma once

#include "app/widgets.h"

namespace nx::chips {

struct ChipControls {};

}  // namespace nx::chips
