// Serial numbers: the bytes a chip stores, the numbers handed to the channels and placed
// into the data, whether a channel's chip still holds its own, and the step after a good chip.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "session/session.h"

namespace nx::link {

// The four bytes of a serial number as a chip stores them.
std::array<uint8_t, 4> BytesOf(uint32_t v, bool big_endian);

// Writes SnValue into the buffer at SnAddress and hands each channel in `starting` its
// own number: the first gets SnValue, the next the number one step on, skipping a number
// that another channel's chip holds and has not yet verified. False when serial numbers are
// on and the number cannot be placed: nothing changed, the log and a box said why, and no
// chip may start, since it would leave without its number while the counter moved on.
// `admit` (when given) is asked for each channel's number in turn; a channel it refuses
// leaves `starting`, and the next channel still takes the number one step on.
using AdmitNumber = std::function<bool(int n, uint32_t number)>;
[[nodiscard]] bool PlaceSerialNumber(session::Session& s,
                                     std::array<bool, session::kChannels>& starting,
                                     const AdmitNumber& admit = {});

using session::HoldsOwnSerial;

// After channel n verified, with serial numbers on and counted by the PC, the next number
// is one step past the one its chip took.
void AdvanceSerialNumber(session::Session& s, int n);

// The next number, in the counter and in its box alike.
void SetSerialCounter(session::Session& s, uint32_t value);

}  // namespace nx::link
