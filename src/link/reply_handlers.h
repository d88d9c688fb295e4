// The handlers that drive each operation from one reply to the next: one per awaited
// step (CurCmd), called with the reply in PktBuf and its status r (0 or 6, or any
// status for the blank check).
#pragma once

#include <cstdint>

#include "session/session.h"

namespace nx::link {

// Calls the handler that belongs to the channel's CurCmd; other values ignore the reply.
void DispatchReply(session::Session& s, int n, uint8_t r);

void DownloadConfigDone(session::Session& s, int n);
void DownloadBlockDone(session::Session& s, int n);
void BulkDownloadStep(session::Session& s, int n);
void BlankCheckDone(session::Session& s, int n, uint8_t r);
void EraseDone(session::Session& s, int n);
void ProgramBlockDone(session::Session& s, int n);
void BulkProgramStarted(session::Session& s, int n);
void VerifyDone(session::Session& s, int n);
// A read block while the chip is compared with the buffer, on either channel.
void CompareBlockDone(session::Session& s, int n);
// Channel 1 only.
void ReadBlockDone(session::Session& s);
void BulkReadStarted(session::Session& s);
void StoredImageBlock(session::Session& s);
void AddressWriteDone(session::Session& s);
void ChipIdDone(session::Session& s);

// The last timer-paced burst has gone: the Auto sequence verifies, anything else ends.
void EndRawPush(session::Session& s, int n);

}  // namespace nx::link
