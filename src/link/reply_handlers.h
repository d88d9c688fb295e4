// The handlers that drive each operation from one reply to the next: one per awaited
// step (CurCmd), called with the reply in PktBuf and its status r (0 or 6, or any
// status for the blank check).
#pragma once

#include <cstdint>

#include "base/session.h"

namespace nx::link {

// Calls the handler that belongs to the channel's CurCmd; other values ignore the reply.
void DispatchReply(app::Session& s, int n, uint8_t r);

void DownloadConfigDone(app::Session& s, int n);
void DownloadBlockDone(app::Session& s, int n);
void BulkDownloadStep(app::Session& s, int n);
void BlankCheckDone(app::Session& s, int n, uint8_t r);
void EraseDone(app::Session& s, int n);
void ProgramBlockDone(app::Session& s, int n);
void BulkProgramStarted(app::Session& s, int n);
void VerifyDone(app::Session& s, int n);
// Channel 1 only.
void ReadBlockDone(app::Session& s);
void BulkReadStarted(app::Session& s);
void StoredImageBlock(app::Session& s);
void AddressWriteDone(app::Session& s);
void ChipIdDone(app::Session& s);

// The last timer-paced burst has gone: the Auto sequence verifies, anything else ends.
void EndRawPush(app::Session& s, int n);

}  // namespace nx::link
