#include "base/data_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace nx::base {

namespace {
constexpr size_t kHugePage = 2u << 20;
constexpr size_t kMapped = (DataBuffer::kSize + kHugePage - 1) / kHugePage * kHugePage;
}  // namespace

DataBuffer::DataBuffer() {
  // Huge pages on this one allocation make the 0xFF fill at start-up cheap:
  // first-touch faults of 136 MB in 4 KB pages take far longer. The memory
  // starts zeroed; start-up fills it with the erased value.
  void* p = mmap(nullptr, kMapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                 -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto base = reinterpret_cast<uintptr_t>(p);
  uintptr_t aligned = (base + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > base) munmap(p, aligned - base);
  size_t tail = (base + kMapped + kHugePage) - (aligned + kMapped);
  if (tail) munmap(reinterpret_cast<void*>(aligned + kMapped), tail);
  bytes_ = reinterpret_cast<uint8_t*>(aligned);
  madvise(bytes_, kMapped, MADV_HUGEPAGE);
}

DataBuffer::~DataBuffer() {
  munmap(bytes_, kMapped);
}

std::span<const uint8_t> DataBuffer::View(uint64_t first, uint64_t count) const {
  if (first >= kSize) return {};
  return {bytes_ + first, static_cast<size_t>(std::min<uint64_t>(count, kSize - first))};
}

std::span<uint8_t> DataBuffer::Span(uint64_t first, uint64_t count) {
  if (first >= kSize) return {};
  const auto n = static_cast<uint32_t>(std::min<uint64_t>(count, kSize - first));
  if (n > 0) Touch(static_cast<uint32_t>(first), static_cast<uint32_t>(first) + n);
  return {bytes_ + first, n};
}

std::span<const uint8_t> DataBuffer::Range(uint64_t first, uint64_t last) const {
  if (last < first) return {};
  return View(first, last - first + 1);
}

size_t DataBuffer::Write(uint64_t first, std::span<const uint8_t> src) {
  auto dst = Span(first, src.size());
  if (!dst.empty()) std::memcpy(dst.data(), src.data(), dst.size());
  return dst.size();
}

void DataBuffer::Fill(uint64_t first, uint64_t count, uint8_t value) {
  if (value != kErased) {
    auto dst = Span(first, count);
    if (!dst.empty()) std::memset(dst.data(), value, dst.size());
    return;
  }
  // Erasing: only the touched part can hold anything else, and an erase that
  // covers one end of it shrinks it.
  if (first >= kSize) return;
  const uint64_t end = first + std::min<uint64_t>(count, kSize - first);
  const uint64_t lo = std::max<uint64_t>(first, touched_first_);
  const uint64_t hi = std::min<uint64_t>(end, touched_end_);
  if (lo >= hi) return;
  std::memset(bytes_ + lo, kErased, hi - lo);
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
  const uint64_t hi = std::min<uint64_t>(std::min<uint64_t>(last, kSize - 1) + 1, touched_end_);
  uint64_t a = hi;
  // Eight bytes at a time while whole words are left, then byte by byte.
  while (a >= lo + 8) {
    uint64_t w;
    std::memcpy(&w, bytes_ + a - 8, 8);
    if (w != ~uint64_t{0}) break;
    a -= 8;
  }
  while (a > lo) {
    --a;
    if (bytes_[a] != kErased) return static_cast<int64_t>(a);
  }
  return -1;
}

}  // namespace nx::base
