// Finding catalogue entries by what the operator types: the search box beside the chip name.
#pragma once

#include <string_view>
#include <vector>

#include "chips/chip_catalogue.h"

namespace nx::chips {

// The entries whose caption holds every word of `typed` (letters in either case), in
// catalogue order; none for a text of no words.
std::vector<const ChipEntry*> MatchChips(std::string_view typed);

// The one entry `typed` names: a caption typed whole (in either case), or the only match.
const ChipEntry* ChipTypedWhole(std::string_view typed);

}  // namespace nx::chips
