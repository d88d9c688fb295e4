// The operator's programming commands: each checks its preconditions, takes the window's
// options into the session, then arms and starts every eligible channel. None waits.
#pragma once

#include <cstdint>

#include "base/session.h"

namespace nx::app {

// The standard wait for a reply, in Timer1 ticks.
inline constexpr int32_t kReplyTicks = 500;

// Copies the window's options into the session; false when a box holds no number (the
// error box has been shown and no channel may be started).
bool PrepareOperation(Session& s);

void SpdBtnDownLoadClick(Session& s);
void SpdBtnAutoPClick(Session& s);
void BlankCheck1Click(Session& s);
inline void SpdBtnBlkChkClick(Session& s) {
  BlankCheck1Click(s);
}
void SpdBtnEraseClick(Session& s);
void SpdBtnProgClick(Session& s);
void SpdBtnVerifyClick(Session& s);
void SpeedButtonRDClick(Session& s);
void ReadChipIDandStatus1Click(Session& s);
void AddressWrite1Click(Session& s);
void DoOffLineMonitor1Click(Session& s);
void ReadIntMemClick(Session& s);
void BtnRdDIDClick(Session& s);

// A key that reached the main window itself; true when it started Auto.
bool FormKeyPress(Session& s, char key);

}  // namespace nx::app
