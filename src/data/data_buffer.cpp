#include "data/data_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace nx::data {

namespace {
constexpr size_t kHugePage = 2u << 20;
constexpr size_t kMapped = (DataBuffer::kSize + kHugePage - 1) / kHugePage * kHugePage;
}  // namespace

DataBuffer::DataBuffer() {
  // Huge pages on this one allocation make the 0xFF fill at start-up cheap:
  // first-touch faults of 136 MB in 4 KB pages take far longer. The memory
  // starts zeroed; start-up fills it with the erased value.
  void* p = mmap(nullptr, kMapped + kHugePage, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  auto base = reinterpret_cast<uintptr_t>(p);
  uintptr_t aligned = (base + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > base) munmap(p, aligned - base);
  size_t tail = (base + kMapped + kHugePage) - (aligned + kMapped);
  if (tail) munmap(reinterpret_cast<void*>(aligned + kMapped), tail);
  bytes_ = reinterpret_cast<uint8_t*>(aligned);
  madvise(bytes_, kMapped, MADV_HUGEPAGE);
}

DataBuffer::~DataBuffer() { munmap(bytes_, kMapped); }

std::span<const uint8_t> DataBuffer::View(uint64_t first, uint64_t count) const {
  if (first >= kSize) return {};
  return {bytes_ + first, static_cast<size_t>(std::min<uint64_t>(count, kSize - first))};
}

std::span<uint8_t> DataBuffer::Span(uint64_t first, uint64_t count) {
  if (first >= kSize) return {};
  return {bytes_ + first, static_cast<size_t>(std::min<uint64_t>(count, kSize - first))};
}

std::span<const uint8_t> DataBuffer::Range(uint64_t first, uint64_t last) const {
  if (last < first) return {};
  return View(first, last - first + 1);
}

size_t DataBuffer::Write(uint64_t first, std::span<const uint8_t> src) {
  auto dst = Span(first, src.size());
  std::memcpy(dst.data(), src.data(), dst.size());
  return dst.size();
}

void DataBuffer::Fill(uint64_t first, uint64_t count, uint8_t value) {
  auto dst = Span(first, count);
  std::memset(dst.data(), value, dst.size());
}

}  // namespace nx::data
