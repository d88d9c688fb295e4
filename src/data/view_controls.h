// Controls of the checksum tab, the hex grids and the data-view window.
#pragma once

#include "app/widgets.h"

namespace nx::data {

struct ViewControls {};

}  // namespace nx::data
