// The firmware image file "VRxNXPlus.VFR": reading and checking it, and the version test.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "session/session.h"

namespace nx::data {

// Reads and checks the image; FirmwareLoaded tells the outcome, silently. A file that
// cannot be read is the system's error in a box, and FirmwareLoaded keeps its value.
void LoadFirmwareImage(session::Session& s, const std::string& path);
// The checks and the unmasking over the file's bytes; true when the image is good.
// A file longer than the image memory, whose lengths point past its end, or whose
// firmware ends beyond its payload, is not.
bool CheckFirmwareImage(session::FirmwareState& fw, std::span<const uint8_t> file);
// 3 when the version in an identification text (after its first " V") sorts below the
// image's, else 0; also 0 for a text without " V" and while no image is loaded.
uint8_t VersionIsOlder(const session::Session& s, std::string_view ident_text);

}  // namespace nx::data
