// The operator's programming commands: each checks its preconditions, takes the window's
// options into the session, then arms and starts every eligible channel. None waits.
#pragma once

#include <cstdint>

#include "link/channel_ops.h"
#include "session/session.h"

namespace nx::app {

inline constexpr int32_t kReplyTicks = link::kReplyTicks;

// Copies the window's options into the session; false when a box holds no number (the
// error box has been shown and no channel may be started).
bool PrepareOperation(session::Session& s);

void SpdBtnDownLoadClick(session::Session& s);
void SpdBtnAutoPClick(session::Session& s);
void BlankCheck1Click(session::Session& s);
inline void SpdBtnBlkChkClick(session::Session& s) {
  BlankCheck1Click(s);
}
void SpdBtnEraseClick(session::Session& s);
void SpdBtnProgClick(session::Session& s);
void SpdBtnVerifyClick(session::Session& s);
void SpeedButtonRDClick(session::Session& s);
// Reads the chip of channel n (0 or 1) as Read does and compares it with the buffer over
// the chip's range, leaving the buffer and its sums as they are.
void CompareChip1Click(session::Session& s, int n);
void ReadChipIDandStatus1Click(session::Session& s);
void AddressWrite1Click(session::Session& s);
void DoOffLineMonitor1Click(session::Session& s);
void ReadIntMemClick(session::Session& s);
void BtnRdDIDClick(session::Session& s);

// A key that reached the main window itself; true when it started Auto.
bool FormKeyPress(session::Session& s, char key);

}  // namespace nx::app
