#include "base/data_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace nx::base {

namespace {
constexpr size_t kMapped = size_t{DataBuffer::kChunks} * DataBuffer::kChunk;
// An erase of no more than this much touched data rewrites it in place and keeps its chunks:
// a small load after a small load would otherwise pay a fault and a fill of a whole chunk.
constexpr uint64_t kRewriteAtMost = 256u << 10;

// The highest address in [lo, hi) not holding the erased value, or -1.
int64_t LastNotErasedIn(const uint8_t* bytes, uint64_t lo, uint64_t hi) {
  uint64_t a = hi;
  // Eight bytes at a time while whole words are left, then byte by byte.
  while (a >= lo + 8) {
    uint64_t w;
    std::memcpy(&w, bytes + a - 8, 8);
    if (w != ~uint64_t{0}) break;
    a -= 8;
  }
  while (a > lo) {
    --a;
    if (bytes[a] != DataBuffer::kErased) return static_cast<int64_t>(a);
  }
  return -1;
}
}  // namespace

DataBuffer::DataBuffer() {
  // Chunks aligned to huge pages: a chunk is faulted in with one fault, not 512, and given
  // back whole.
  void* p =
      mmap(nullptr, kMapped + kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto base = reinterpret_cast<uintptr_t>(p);
  uintptr_t aligned = (base + kChunk - 1) & ~uintptr_t{kChunk - 1};
  if (aligned > base) munmap(p, aligned - base);
  size_t tail = (base + kMapped + kChunk) - (aligned + kMapped);
  if (tail) munmap(reinterpret_cast<void*>(aligned + kMapped), tail);
  bytes_ = reinterpret_cast<uint8_t*>(aligned);
  madvise(bytes_, kMapped, MADV_HUGEPAGE);
}

DataBuffer::~DataBuffer() {
  munmap(bytes_, kMapped);
}

void DataBuffer::Hold(uint64_t first, uint64_t end, bool overwritten) const {
  if (first >= end) return;
  for (auto c = static_cast<uint32_t>(first >> kChunkBits); ChunkStart(c) < end; ++c) {
    if (state_[c] == kHeld) continue;
    const uint64_t cs = ChunkStart(c);
    const uint64_t ce = ChunkEnd(c);
    if (!(overwritten && first <= cs && ce <= end)) std::memset(bytes_ + cs, kErased, ce - cs);
    state_[c] = kHeld;
  }
}

void DataBuffer::Release(uint32_t c) {
  if (madvise(bytes_ + ChunkStart(c), kChunk, MADV_DONTNEED) == 0) {
    state_[c] = kFree;
  } else {
    std::memset(bytes_ + ChunkStart(c), kErased, ChunkEnd(c) - ChunkStart(c));
    state_[c] = kHeld;
  }
}

DataBuffer::Refilling DataBuffer::Refill() {
  ++refills_;
  FillAll(kErased);
  return Refilling(*this);
}

void DataBuffer::EndRefill() {
  if (--refills_ > 0) return;
  for (uint32_t c = 0; c < kChunks; ++c) {
    if (state_[c] == kStale) Release(c);
  }
}

std::span<const uint8_t> DataBuffer::View(uint64_t first, uint64_t count) const {
  if (first >= kSize) return {};
  const auto n = static_cast<size_t>(std::min<uint64_t>(count, kSize - first));
  Hold(first, first + n, false);
  return {bytes_ + first, n};
}

std::span<uint8_t> DataBuffer::Span(uint64_t first, uint64_t count) {
  if (first >= kSize) return {};
  const auto n = static_cast<uint32_t>(std::min<uint64_t>(count, kSize - first));
  if (n > 0) {
    Hold(first, first + n, false);
    Touch(static_cast<uint32_t>(first), static_cast<uint32_t>(first) + n);
  }
  return {bytes_ + first, n};
}

std::span<const uint8_t> DataBuffer::Range(uint64_t first, uint64_t last) const {
  if (last < first) return {};
  return View(first, last - first + 1);
}

size_t DataBuffer::Write(uint64_t first, std::span<const uint8_t> src) {
  if (first >= kSize || src.empty()) return 0;
  const auto n = static_cast<uint32_t>(std::min<uint64_t>(src.size(), kSize - first));
  Hold(first, first + n, true);
  Touch(static_cast<uint32_t>(first), static_cast<uint32_t>(first) + n);
  std::memcpy(bytes_ + first, src.data(), n);
  return n;
}

void DataBuffer::Fill(uint64_t first, uint64_t count, uint8_t value) {
  if (first >= kSize) return;
  const uint64_t end = first + std::min<uint64_t>(count, kSize - first);
  if (first == end) return;
  if (value != kErased) {
    Hold(first, end, true);
    Touch(static_cast<uint32_t>(first), static_cast<uint32_t>(end));
    std::memset(bytes_ + first, value, end - first);
    return;
  }
  // Erasing: only the touched part can hold anything else.
  const uint64_t lo = std::max<uint64_t>(first, touched_first_);
  const uint64_t hi = std::min<uint64_t>(end, touched_end_);
  const bool rewrite = hi > lo && hi - lo <= kRewriteAtMost;
  for (auto c = static_cast<uint32_t>(first >> kChunkBits); ChunkStart(c) < end; ++c) {
    if (state_[c] != kHeld) continue;
    const uint64_t cs = ChunkStart(c);
    const uint64_t ce = ChunkEnd(c);
    const uint64_t tlo = std::max(lo, cs);
    const uint64_t thi = std::min(hi, ce);
    const uint64_t touched = thi > tlo ? thi - tlo : 0;
    if (first <= cs && ce <= end && (touched == 0 || !rewrite)) {
      if (refills_ > 0) {
        state_[c] = kStale;
      } else {
        Release(c);
      }
    } else if (touched > 0) {
      std::memset(bytes_ + tlo, kErased, touched);
    }
  }
  // An erase that covers one end of the touched range shrinks it.
  if (lo >= hi) return;
  if (lo == touched_first_ && hi == touched_end_) {
    touched_first_ = kSize;
    touched_end_ = 0;
  } else if (lo == touched_first_) {
    touched_first_ = static_cast<uint32_t>(hi);
  } else if (hi == touched_end_) {
    touched_end_ = static_cast<uint32_t>(lo);
  }
}

void DataBuffer::FillAll(uint8_t value) {
  Fill(0, kSize, value);
}

int64_t DataBuffer::LastNotErased(uint64_t first, uint64_t last) const {
  if (last < first || first >= kSize) return -1;
  const uint64_t lo = std::max<uint64_t>(first, touched_first_);
  uint64_t a = std::min<uint64_t>(std::min<uint64_t>(last, kSize - 1) + 1, touched_end_);
  // Chunk by chunk downwards; a chunk not held is erased throughout.
  while (a > lo) {
    const auto c = static_cast<uint32_t>((a - 1) >> kChunkBits);
    const uint64_t cs = std::max<uint64_t>(ChunkStart(c), lo);
    if (state_[c] == kHeld) {
      const int64_t found = LastNotErasedIn(bytes_, cs, a);
      if (found >= 0) return found;
    }
    a = cs;
  }
  return -1;
}

size_t DataBuffer::ResidentBytes() const {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> pages(kMapped / page);
  if (mincore(bytes_, kMapped, pages.data()) != 0) return kMapped;
  return static_cast<size_t>(std::count_if(pages.begin(), pages.end(),
                                           [](unsigned char p) { return (p & 1) != 0; })) *
         page;
}

}  // namespace nx::base
