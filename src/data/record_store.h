// Storing the data bytes of one record: shared by the HEX and S-record loaders.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/data_buffer.h"
#include "data/hex_decode.h"
#include "data/record_loaders.h"

namespace nx::data::detail {

// False (and nothing touched) when the record would reach beyond the buffer.
inline bool FitsBuffer(uint32_t a, uint32_t count) {
  return uint64_t{a} + count <= base::DataBuffer::kSize;
}

// Counts `count` bytes stored at `a`, and those of them at or above the chip's end.
inline void NoteStored(LoadState& st, uint32_t a, uint64_t count) {
  st.Stored += count;
  const uint64_t end = uint64_t{a} + count;
  if (count == 0 || end <= st.Limit) return;
  const uint64_t from = std::max<uint64_t>(a, st.Limit);
  st.Beyond += end - from;
  if (from < st.BeyondFrom) st.BeyondFrom = static_cast<uint32_t>(from);
}

// Widens the range to the record and stores its `count` bytes from the hex pairs at
// `chars`; returns their sum. The caller has checked FitsBuffer and the line's length.
// A record of no bytes leaves the range alone: it names no address that holds data.
inline uint32_t StoreRecord(base::DataBuffer& buf, uint32_t a, uint32_t count, const char* chars,
                            LoadState& st) {
  if (count == 0) return 0;
  NoteStored(st, a, count);
  if (a < st.Start) st.Start = a;
  if (uint64_t{a} + count > st.End) st.End = a + count - 1;
  const auto dst = buf.Span(a, count);
  const uint32_t sum = DecodeHexBytes(chars, dst.size(), dst.data());
  st.AccSum += sum;
  return sum;
}

}  // namespace nx::data::detail
