// A comparison of one channel's chip with the data buffer: the chip is read as for a
// read, but its bytes are only compared, never stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/verify_diagnosis.h"

namespace nx::session {

struct ChipDifference {
  uint32_t Address = 0;
  uint8_t Chip = 0;
  uint8_t Buffer = 0;
};

enum class CompareOutcome { None, Same, Different, Failed };

struct ChipComparison {
  // The differences kept with their bytes; past them only the count goes on.
  static constexpr size_t kListed = 64;

  int Channel = -1;     // the channel comparing now; -1 while none is
  uint32_t Length = 0;  // bytes compared from address 0, as verify covers the chip
  uint32_t KeptReadLen = 0;
  uint64_t Differing = 0;
  std::vector<ChipDifference> First;
  // Of the last comparison that ended; Ended counts them, so a window shows each once.
  CompareOutcome Outcome = CompareOutcome::None;
  int EndedChannel = -1;
  uint32_t Ended = 0;

  // A chip read back after its verify failed, to name the cause; the verify's row waits
  // for it.
  bool ReadBack = false;
  base::VerifyTally Tally;
  // The chip's own serial number in place of the buffer's bytes there, when it took one.
  std::optional<uint32_t> SerialAt;
  std::array<uint8_t, 4> SerialBytes{};
  // The serial flash's status register, when it is known for the chip read back; channel 1
  // reads it first (ReadingStatus), as its chip-ID read returns it.
  std::optional<uint8_t> Status;
  bool ReadingStatus = false;
  // The operator's answer for a chip range too large to read back unasked, and its length.
  uint32_t LargeReadBackFor = 0;
  bool LargeReadBack = false;
  // Of the last comparison that ended: whether it was a read-back, and what it found.
  bool EndedReadBack = false;
  base::VerifyDiagnosis Diagnosis;
};

}  // namespace nx::session
