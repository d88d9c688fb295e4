/*
 * Splits the bytes read into 4096-byte blocks, counts the bits that differ each way, and derives
 * one cause from the totals. Add carries the open block and the open range from call to call, so a
 * chip may arrive in pieces of any size, in address order. A block enters the block counts only
 * when it is closed, by the first byte of another block or by Finish. Finish must therefore run
 * before Diagnose reads the tally.
 */
#include "base/verify_diagnosis.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nx::base {

// Before the first byte block_ is -1 and nothing is counted. The flags reset to "no difference,
// all 0xFF", which later bytes can only disprove.
void VerifyTally::CloseBlock() {
  if (block_ >= 0 && block_differs_) {
    ++BlocksDiffering;
    if (block_erased_) ++BlocksErased;
  }
  block_differs_ = false;
  block_erased_ = true;
}

void VerifyTally::Finish() {
  CloseBlock();
  block_ = -1;
  range_open_ = false;
}

void VerifyTally::Add(uint64_t adr, std::span<const uint8_t> chip,
                      std::span<const uint8_t> buffer) {
  const size_t size = std::min(chip.size(), buffer.size());
  size_t i = 0;
  while (i < size) {
    const uint64_t a = adr + i;
    const auto block = static_cast<int64_t>(a / kBlock);
    if (block != block_) {
      CloseBlock();
      block_ = block;
    }
    // A piece never crosses a block edge: 0x40 bytes from 0x0FF0 are taken as 0x10, then 0x30.
    const size_t piece = std::min<uint64_t>(size - i, (uint64_t(block) + 1) * kBlock - a);
    const uint8_t* c = chip.data() + i;
    const uint8_t* b = buffer.data() + i;
    // Nearly all of a chip read back is equal; only a piece that differs is walked.
    if (std::memcmp(c, b, piece) == 0) {
      // Equal bytes count here too: one that is not 0xFF keeps a differing block out of
      // BlocksErased.
      if (block_erased_) {
        block_erased_ = std::all_of(c, c + piece, [](uint8_t x) { return x == 0xFF; });
      }
      range_open_ = false;
    } else {
      for (size_t k = 0; k < piece; ++k) {
        block_erased_ = block_erased_ && c[k] == 0xFF;
        if (c[k] == b[k]) {
          range_open_ = false;
          continue;
        }
        block_differs_ = true;
        ++Differing;
        // With buffer 0xF0 and chip 0x3C, two bits are cleared (0xC0) and two set (0x0C).
        BitsCleared += std::popcount(static_cast<uint8_t>(b[k] & ~c[k]));
        BitsSet += std::popcount(static_cast<uint8_t>(~b[k] & c[k]));
        const uint64_t at = a + k;
        // A range can grow across pieces and calls, but a gap in the addresses starts a new one.
        if (range_open_ && range_end_ == at) {
          ++First.back().Length;
          ++range_end_;
        } else if (First.size() < kRanges) {
          First.push_back({static_cast<uint32_t>(at), 1});
          range_open_ = true;
          range_end_ = at + 1;
        }
      }
    }
    i += piece;
  }
}

const char* CauseKeyword(VerifyCause c) {
  switch (c) {
    case VerifyCause::None:
      return "none";
    case VerifyCause::NotErased:
      return "not-erased";
    case VerifyCause::NotProgrammed:
      return "not-programmed";
    case VerifyCause::BlocksLeftErased:
      return "blocks-erased";
    case VerifyCause::Protected:
      return "protected";
    case VerifyCause::Mixed:
      return "mixed";
  }
  return "mixed";
}

std::string ProtectionBitNames(uint8_t bits) {
  std::string names;
  for (int bit = 5; bit >= 2; --bit) {
    if (!(bits & (1u << bit))) continue;
    if (!names.empty()) names += ' ';
    names += "BP" + std::to_string(bit - 2);
  }
  return names;
}

VerifyDiagnosis Diagnose(const VerifyTally& tally, std::optional<uint8_t> status) {
  VerifyDiagnosis d;
  d.Differing = tally.Differing;
  d.BitsCleared = tally.BitsCleared;
  d.BitsSet = tally.BitsSet;
  d.BlocksErased = tally.BlocksErased;
  d.First = tally.First;
  d.Protection = status ? static_cast<uint8_t>(*status & kBlockProtectBits) : 0;
  using C = VerifyCause;
  if (d.Differing == 0) {
    d.Cause = C::None;
  } else if (tally.BlocksErased == tally.BlocksDiffering && tally.BlocksDiffering > 0) {
    // Tested before the bit counts, since blocks left at 0xFF also have BitsCleared at 0 and would
    // pass as NotProgrammed.
    d.Cause = C::BlocksLeftErased;
  } else if (d.BitsCleared == 0) {
    d.Cause = C::NotProgrammed;
  } else if (d.BitsSet == 0) {
    d.Cause = C::NotErased;
  } else {
    d.Cause = C::Mixed;
  }
  // Bits that would not go to 0 under block protection: the protection is what to mend.
  if (d.Protection != 0 && (d.Cause == C::NotProgrammed || d.Cause == C::BlocksLeftErased)) {
    d.Cause = C::Protected;
  }
  return d;
}

VerifyDiagnosis Diagnose(std::span<const uint8_t> chip, std::span<const uint8_t> buffer,
                         std::optional<uint8_t> status) {
  VerifyTally tally;
  tally.Add(0, chip, buffer);
  // Without this the last block would be missing from the block counts.
  tally.Finish();
  return Diagnose(tally, status);
}

}  // namespace nx::base
