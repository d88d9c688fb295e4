// The data buffer that mirrors the chip: one allocation for the program's life.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nx::data {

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
    if (adr < kSize) bytes_[adr] = value;
  }

  // The part of [first, first + count) that lies inside the buffer; empty when none.
  std::span<const uint8_t> View(uint64_t first, uint64_t count) const;
  std::span<uint8_t> Span(uint64_t first, uint64_t count);

  // Inclusive range [first, last], clipped to the buffer; empty when last < first.
  std::span<const uint8_t> Range(uint64_t first, uint64_t last) const;

  // Writes as much of `src` at `first` as fits; returns the count written.
  size_t Write(uint64_t first, std::span<const uint8_t> src);
  void Fill(uint64_t first, uint64_t count, uint8_t value);
  void FillAll(uint8_t value) { Fill(0, kSize, value); }

 private:
  uint8_t* bytes_;
};

}  // namespace nx::data
