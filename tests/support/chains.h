// Setting up what the programming commands start from: a chip chosen from the catalogue
// as the selection window chooses it, a data buffer with a known pattern, and the
// answers an operator gives the read-size and address-write dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace nxtest {

using namespace nx;

// The catalogue entry with this caption, chosen as the selection window does: the entry's
// values, the chip-change handling and the full size.
void ChooseChip(session::Session& s, std::string_view caption);
// The same entry with a smaller memory, where a test wants the family's chain over a
// few blocks rather than all of a large chip (AT45DB16E, the one DataFlash, has 4096 pages).
void ChooseChip(session::Session& s, std::string_view caption, uint32_t size);
// ChipAcc32, ChipAcc16 and ChipCrc16 over [0, ChipSize - 1] of the data buffer.
void SumChipRange(session::Session& s);
// Distinct bytes in [0, size) of the data buffer (and the spare area for family 32),
// marked as loaded, with the chip sums taken.
void LoadPattern(session::Session& s, uint32_t size, uint32_t seed);

// The read-size dialog as the operator answers it: shown, one size chosen, OK.
bool AnswerReadSize(session::Session& s, bool file_size);
// The address-write dialog filled in and confirmed; false when OK refused the values.
bool AnswerAddressWrite(session::Session& s, const std::string& address, const std::string& data);

}  // namespace nxtest
