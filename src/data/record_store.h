// Storing the data bytes of one record: shared by the HEX and S-record loaders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// The bytes of one record, decoded from its hex pairs before anything is stored: a record
// holds at most 255 of them and its checksum.
using RecordBytes = uint8_t[256];

// Widens the range to the record and stores its `count` decoded bytes, whose sum is `sum`.
// The caller has checked FitsBuffer. A record of no bytes leaves the range alone: it names
// no address that holds data.
inline void StoreRecord(base::DataBuffer& buf, uint32_t a, const uint8_t* bytes, uint32_t count,
                        uint32_t sum, LoadState& st) {
  if (count == 0) return;
  NoteStored(st, a, count);
  if (a < st.Start) st.Start = a;
  if (uint64_t{a} + count > st.End) st.End = a + count - 1;
  std::memcpy(buf.Span(a, count).data(), bytes, count);
  st.AccSum += sum;
}

}  // namespace nx::data::detail
