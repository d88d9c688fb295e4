// Serial numbers: the bytes a chip stores, the numbers handed to the channels and placed
// into the data, whether a channel's chip still holds its own, and the step after a good chip.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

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

// Serial numbers never wrap: the numbers of a run, `first` to `last` (`count` of them), and
// the next number one increment past `last` must all lie within 32 bits. Otherwise the log
// and a box say so, with the highest start that fits, and the caller starts nothing.
[[nodiscard]] bool SerialRunFits(session::Session& s, uint64_t first, uint64_t last,
                                 uint32_t count);

// The number one `step` past `number`; none when it would pass 0xFFFFFFFF.
std::optional<uint32_t> NumberAfter(uint32_t number, uint32_t step);

// What a download hands unit n for its stand-alone chips: unit 2 starts one increment after
// unit 1, each steps by ConnectedCount increments; Count is the count limit, else 1 (the
// unit then goes on by itself).
struct UnitNumbers {
  uint32_t First = 0;
  uint32_t Step = 0;
  uint32_t Count = 1;
};
UnitNumbers DownloadNumbers(const session::Session& s, int n);

// With serial numbers on, the numbers the units in `starting` will hand out after a download
// fit as SerialRunFits says, and their step fits the 16 bits the units keep it in; otherwise
// the log and a box say why, and the caller starts nothing.
[[nodiscard]] bool DownloadNumbersFit(session::Session& s,
                                      const std::array<bool, session::kChannels>& starting);

using session::HoldsOwnSerial;

// After channel n verified, with serial numbers on and counted by the PC, the next number
// is one step past the one its chip took.
void AdvanceSerialNumber(session::Session& s, int n);

// The next number, in the counter and in its box alike.
void SetSerialCounter(session::Session& s, uint32_t value);

}  // namespace nx::link
