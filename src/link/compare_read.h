// A chip read that feeds a comparison with the buffer instead of the buffer itself:
// the block replies and channel 1's raw stream go here while a comparison runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "session/session.h"

namespace nx::link {

bool Comparing(const session::Session& s, int n);
// The bytes a comparison covers from address 0: the chip range as the sums and Verify cover
// it (a load may have trimmed it to the data).
uint32_t ComparedLength(const session::Session& s);
// Starts channel n's read of the chip into the comparison, each reply awaited `ticks`.
void StartComparisonRead(session::Session& s, int n, int32_t ticks);
// Raw stream bytes of channel 1 that belong at RawCount.
void CompareRaw(session::Session& s, std::span<const uint8_t> chunk);
// Ends the comparison running on channel n with its summary line; a failed one (the
// chip was not read to its end) has no result, whatever was compared so far. A read-back
// after a failed verify then names the cause and ends the verify, unless `op_ending`: the
// channel's operation is being ended by its caller.
void EndComparison(session::Session& s, int n, bool failed, bool op_ending = false);
// The summary line of the last comparison that ended.
std::string CompareSummary(const session::ChipComparison& cmp);

}  // namespace nx::link
