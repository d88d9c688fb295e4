// Where the receive path sends frames that the operation handlers do not own:
// identification (device discovery), off-line reports and firmware-upgrade replies.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace nx::link {

// A complete frame in FrameBuf[0 .. frame_len) of a channel not yet identified.
void HandleIdentFrame(session::Session& s, int n, uint16_t frame_len);
// A decoded 0xFD report in PktBuf[0 .. PktLen).
void HandleOfflineReport(session::Session& s, int n);
// A successful reply while CurCmd is 0xA0.
void ContinueFirmwareUpgrade(session::Session& s, int n);

}  // namespace nx::link
