// The starts of the operation chains, done the way the programming commands do them,
// for tests that drive the protocol before those commands exist.
#pragma once

#include <cstdint>
#include <vector>

#include "app/session.h"

namespace nxtest {

using namespace nx;

// The chip a catalogue choice leaves: family, code, sizes, LargeFlash, chip range.
void ChooseChip(app::Session& s, uint8_t family, uint32_t size, uint8_t code = 0x30);
// What the operation preparation takes from a window left at its defaults.
void PrepareDefaults(app::Session& s);
// ChipAcc32, ChipAcc16 and ChipCrc16 over [0, ChipSize - 1] of the data buffer.
void SumChipRange(app::Session& s);
// Distinct bytes in [0, size) of the data buffer (and the spare area for family 32),
// marked as loaded, with the chip sums taken.
void LoadPattern(app::Session& s, uint32_t size, uint32_t seed);

// Each starts one channel (0 or 1) as its command does; false when not eligible.
bool StartDownload(app::Session& s, int n);
bool StartAuto(app::Session& s, int n);
bool StartBlankCheck(app::Session& s, int n);
bool StartErase(app::Session& s, int n);
bool StartProgram(app::Session& s, int n);
bool StartVerify(app::Session& s, int n);
// Channel 1 only. Below family 32 the read covers ReadLen bytes as the read-size dialog left it.
bool StartRead(app::Session& s);
bool StartStoredImageRead(app::Session& s);
bool StartChipId(app::Session& s);
bool StartAddressWrite(app::Session& s, uint16_t address, const std::vector<uint8_t>& bytes);

}  // namespace nxtest
