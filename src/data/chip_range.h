// Range ends as the session holds them. Ends are u32, and an end one below its start
// (no chip chosen: ChipFullSize 0 gives ChipEndAdr 0 - 1) wraps to 0xFFFFFFFF; read
// as a signed value it stays below the start, so such a range is empty, never 4 GiB.
#pragma once

#include <cstdint>

namespace nx::data {

inline int64_t SignedAdr(uint32_t adr) {
  return static_cast<int32_t>(adr);
}

// The inclusive range [first, last] holds nothing.
inline bool EmptyRange(uint32_t first, uint32_t last) {
  return SignedAdr(last) < static_cast<int64_t>(first);
}

}  // namespace nx::data
