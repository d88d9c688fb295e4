// Bringing a programmer's firmware up to the image read at start-up, one 0xB7 block at a time.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace nx::link {

inline constexpr uint8_t kPktFirmwareBlock = 0xB7;
inline constexpr uint16_t kFirmwareBlockLen = 0x0800;

// Does nothing while no image is loaded or the channel's port is closed.
void StartFirmwareUpgrade(session::Session& s, int n);
void SendFirmwareBlock(session::Session& s, int n, uint16_t address);
// The menu command: an upgrade on every channel that is identified and idle.
void DoFirmwareUpgrade1Click(session::Session& s);

}  // namespace nx::link
