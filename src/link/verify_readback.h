// A chip whose verify failed is read back, as a comparison with the buffer, and its bytes
// name the cause; the verify's result line and row wait for it, so that they carry it.
#pragma once

#include <cstdint>
#include <string>

#include "base/verify_diagnosis.h"
#include "session/session.h"

namespace nx::link {

// Chips up to this size are read back: about 12 s on channel 1's stream. Larger ones only
// when the operator said so for their range (Cmp.LargeReadBack).
inline constexpr uint32_t kReadBackLimit = 2u * 1024 * 1024;
// The seconds a read-back of `bytes` takes on the line: 11 bits a byte at 2,000,000 baud.
inline constexpr uint32_t ReadBackSeconds(uint32_t bytes) {
  return static_cast<uint32_t>((uint64_t{bytes} * 11 + 1999999) / 2000000);
}

// Channel n's verify found other data on the chip: starts its read-back where the setting
// and the unit allow it, or says on the channel's line why not. True when it runs; the
// failure is then reported when it ends.
bool StartVerifyReadBack(session::Session& s, int n);
// Channel 1's chip-ID reply before its read-back: the status register, then the read.
void VerifyStatusRead(session::Session& s, uint8_t status);
// The comparison that read the chip back ended (EndComparison calls it): the cause goes on
// the channel's line and into the verify's row, which then ends unless `op_ending`.
void EndVerifyReadBack(session::Session& s, int n, bool failed, bool op_ending);

// The cause in words with what to do, for the channel's line and the comparison window.
std::string CauseText(const base::VerifyDiagnosis& d);
// The cause in short with the first differing address, for the channel's panel and its row.
std::string ShortCauseText(const base::VerifyDiagnosis& d);
// How many bytes and bits differ and where the first differences are.
std::string CountsText(const base::VerifyDiagnosis& d);

}  // namespace nx::link
