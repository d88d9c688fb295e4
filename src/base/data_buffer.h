// The data buffer that mirrors the chip: one allocation for the program's life.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nx::base {

class DataBuffer {
 public:
  static constexpr uint32_t kSize = 0x8200001;
  static constexpr uint8_t kErased = 0xFF;

  DataBuffer();
  ~DataBuffer();
  DataBuffer(const DataBuffer&) = delete;
  DataBuffer& operator=(const DataBuffer&) = delete;

  static constexpr uint32_t size() { return kSize; }

  // Reads outside the buffer give the erased value; writes outside it are dropped.
  uint8_t At(uint64_t adr) const { return adr < kSize ? bytes_[adr] : kErased; }
  void Set(uint64_t adr, uint8_t value) {
    if (adr < kSize) {
      bytes_[adr] = value;
      Touch(static_cast<uint32_t>(adr), static_cast<uint32_t>(adr) + 1);
    }
  }

  // The part of [first, first + count) that lies inside the buffer; empty when none.
  std::span<const uint8_t> View(uint64_t first, uint64_t count) const;
  // Writable: the whole span counts as touched.
  std::span<uint8_t> Span(uint64_t first, uint64_t count);

  // Inclusive range [first, last], clipped to the buffer; empty when last < first.
  std::span<const uint8_t> Range(uint64_t first, uint64_t last) const;

  // Writes as much of `src` at `first` as fits; returns the count written.
  size_t Write(uint64_t first, std::span<const uint8_t> src);
  void Fill(uint64_t first, uint64_t count, uint8_t value);
  // Filling with the erased value rewrites only what was touched since the last such fill.
  void FillAll(uint8_t value);

  // Every byte outside [TouchedFirst(), TouchedEnd()) holds the erased value.
  uint32_t TouchedFirst() const { return touched_first_; }
  uint32_t TouchedEnd() const { return touched_end_; }

  // The highest address in [first, last] that does not hold the erased value, or -1.
  int64_t LastNotErased(uint64_t first, uint64_t last) const;

 private:
  void Touch(uint32_t first, uint32_t end) {
    if (first < touched_first_) touched_first_ = first;
    if (end > touched_end_) touched_end_ = end;
  }

  uint8_t* bytes_;
  // The memory starts zeroed, so all of it counts as touched until the first erase.
  uint32_t touched_first_ = 0;
  uint32_t touched_end_ = kSize;
};

}  // namespace nx::base
