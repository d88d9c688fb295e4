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

// memcpy of a record's bytes in at most two overlapping moves of 16, 8, 4 or 1 bytes each
// for the usual sizes, since a string move costs more than a record's worth of them.
inline void CopyRecord(uint8_t* dst, const uint8_t* src, size_t n) {
  const auto move = [&](auto word, size_t at) {
    std::memcpy(&word, src + at, sizeof word);
    std::memcpy(dst + at, &word, sizeof word);
  };
  struct Bytes16 {
    uint64_t lo, hi;
  };
  if (n >= 16) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) move(Bytes16{}, i);
    if (i < n) move(Bytes16{}, n - 16);
  } else if (n >= 8) {
    move(uint64_t{}, 0);
    move(uint64_t{}, n - 8);
  } else if (n >= 4) {
    move(uint32_t{}, 0);
    move(uint32_t{}, n - 4);
  } else {
    for (size_t i = 0; i < n; ++i) dst[i] = src[i];
  }
}

// Widens the range to the record and stores its `count` decoded bytes, whose sum is `sum`.
// The caller has checked FitsBuffer. A record of no bytes leaves the range alone: it names
// no address that holds data.
inline void StoreRecord(base::DataBuffer& buf, uint32_t a, const uint8_t* bytes, uint32_t count,
                        uint32_t sum, LoadState& st) {
  if (count == 0) return;
  NoteStored(st, a, count);
  if (a < st.Start) st.Start = a;
  if (uint64_t{a} + count > st.End) st.End = a + count - 1;
  CopyRecord(buf.Span(a, count).data(), bytes, count);
  st.AccSum += sum;
}

}  // namespace nx::data::detail
