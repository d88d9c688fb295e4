// A chip read that feeds a comparison with the buffer instead of the buffer itself:
// the block replies and channel 1's raw stream go here while a comparison runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "session/session.h"

namespace nx::link {

bool Comparing(const session::Session& s, int n);
// Raw stream bytes of channel 1 that belong at RawCount.
void CompareRaw(session::Session& s, std::span<const uint8_t> chunk);
// Ends the comparison running on channel n with its summary line; a failed one (the
// chip was not read to its end) has no result, whatever was compared so far.
void EndComparison(session::Session& s, int n, bool failed);
// The summary line of the last comparison that ended.
std::string CompareSummary(const session::ChipComparison& cmp);

}  // namespace nx::link
