// Why a chip's bytes differ from the buffer's: what the differing bits did, where the first
// differences lie, and which blocks were left as erased. A chip read back after a failed
// verify is tallied piece by piece as it arrives; the tally then names one cause a person
// can act on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nx::base {

enum class VerifyCause {
  None,              // the chip holds the buffer's bytes
  NotErased,         // only bits the buffer has at 1 read 0: never erased, or not erased first
  NotProgrammed,     // only bits the buffer has at 0 read 1: a worn cell, supply, protection
  BlocksLeftErased,  // every differing block is wholly 0xFF: a region protected, a write stopped
  Protected,         // bits did not program and the status register has block protection set
  Mixed,             // both ways: wrong data, wrong chip, contact
};

struct DifferingRange {
  uint32_t Address = 0;
  uint32_t Length = 0;
};

// The differences of a chip with the buffer, added in address order.
class VerifyTally {
 public:
  static constexpr uint32_t kBlock = 4096;  // the erase sector of serial flash
  static constexpr size_t kRanges = 8;      // ranges kept; past them only the counts go on

  // The chip's bytes read from `adr` beside the buffer's bytes at the same addresses.
  void Add(uint64_t adr, std::span<const uint8_t> chip, std::span<const uint8_t> buffer);
  // Closes the block the last bytes fell in; Add after it starts again at a later block.
  void Finish();

  uint64_t Differing = 0;
  uint64_t BitsCleared = 0;  // buffer 1, chip 0
  uint64_t BitsSet = 0;      // buffer 0, chip 1
  uint32_t BlocksDiffering = 0;
  uint32_t BlocksErased = 0;  // of the differing blocks, those the chip holds wholly at 0xFF
  std::vector<DifferingRange> First;

 private:
  void CloseBlock();
  int64_t block_ = -1;  // the block the last bytes fell in
  bool block_differs_ = false;
  bool block_erased_ = true;
  uint64_t range_end_ = 0;  // one past the last range's end, while it may still grow
  bool range_open_ = false;
};

// The status register bits that protect blocks of a serial flash (BP0 to BP3).
inline constexpr uint8_t kBlockProtectBits = 0x3C;

struct VerifyDiagnosis {
  VerifyCause Cause = VerifyCause::None;
  uint64_t Differing = 0;
  uint64_t BitsCleared = 0;
  uint64_t BitsSet = 0;
  uint32_t BlocksErased = 0;
  std::vector<DifferingRange> First;
  uint8_t Protection = 0;  // the block-protection bits set, when the status register was read
};

// The cause as a script reads it: none, not-erased, not-programmed, blocks-erased, protected,
// mixed.
const char* CauseKeyword(VerifyCause c);
// The block-protection bits of a status value by name, highest first ("BP1 BP0").
std::string ProtectionBitNames(uint8_t bits);

// `status` is the serial flash's status register when it was read.
VerifyDiagnosis Diagnose(const VerifyTally& tally, std::optional<uint8_t> status);
// The same over whole images, the chip's from address 0.
VerifyDiagnosis Diagnose(std::span<const uint8_t> chip, std::span<const uint8_t> buffer,
                         std::optional<uint8_t> status);

}  // namespace nx::base
