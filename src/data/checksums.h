// Checksums of the chip range, the read-back summary and the choice of checksum that the
// download block carries.
#pragma once

#include <cstdint>

#include "data/range_sums.h"
#include "session/session.h"

namespace nx::data {

// ChipCrc16, ChipAcc32 and ChipAcc16 over [first, last], shown in the status bar and
// logged. A last below first (also as the u32 wrap of a negative end) is an empty range.
void UpdateChecksums(session::Session& s, uint32_t first, uint32_t last);
// The same over the chip range, taken from address 0.
void UpdateChecksums(session::Session& s);

// The sums UpdateChecksums takes over the chip range, neither stored nor shown.
RangeSums ChipRangeSums(const session::Session& s);

// After a bulk read on channel 1: the sums over what was read; the status bar stays.
void ShowReadSummary(session::Session& s);

// RadioGrpSumDP: which 32-bit checksum the download block carries.
void RadioGrpSumDPClick(session::Session& s);

}  // namespace nx::data
