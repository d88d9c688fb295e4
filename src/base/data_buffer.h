// The data buffer that mirrors the chip: one mapping for the program's life, of which only
// the chunks in use are held in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace nx::base {

class DataBuffer {
 public:
  static constexpr uint32_t kSize = 0x8200001;
  static constexpr uint8_t kErased = 0xFF;
  // Memory is held per chunk of one huge page: a chunk never used reads as erased and costs
  // nothing; it is filled with the erased value when a view or a write first reaches it.
  static constexpr uint32_t kChunkBits = 21;
  static constexpr uint32_t kChunk = 1u << kChunkBits;
  static constexpr uint32_t kChunks = (kSize + kChunk - 1) >> kChunkBits;

  DataBuffer();
  ~DataBuffer();
  DataBuffer(const DataBuffer&) = delete;
  DataBuffer& operator=(const DataBuffer&) = delete;

  static constexpr uint32_t size() { return kSize; }

  // Reads outside the buffer give the erased value; writes outside it are dropped.
  uint8_t At(uint64_t adr) const {
    return adr < kSize && state_[adr >> kChunkBits] == kHeld ? bytes_[adr] : kErased;
  }
  void Set(uint64_t adr, uint8_t value) {
    if (adr < kSize) {
      if (state_[adr >> kChunkBits] != kHeld) Hold(adr, adr + 1, false);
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
  // Filling with the erased value gives back the memory of the chunks it covers whole and
  // rewrites only what was touched of the rest.
  void Fill(uint64_t first, uint64_t count, uint8_t value);
  void FillAll(uint8_t value);

  class Refilling;
  // Erases the whole buffer for a load that follows. The memory stays with the buffer while
  // the returned scope lasts, so that the load reuses it instead of faulting it in again;
  // what the load did not write is given back when the scope ends.
  [[nodiscard]] Refilling Refill();

  // Every byte outside [TouchedFirst(), TouchedEnd()) holds the erased value.
  uint32_t TouchedFirst() const { return touched_first_; }
  uint32_t TouchedEnd() const { return touched_end_; }

  // The highest address in [first, last] that does not hold the erased value, or -1.
  int64_t LastNotErased(uint64_t first, uint64_t last) const;

  // The bytes of the buffer the system holds in memory now (all of it when that cannot be
  // told).
  size_t ResidentBytes() const;

 private:
  static constexpr uint64_t ChunkStart(uint32_t c) { return uint64_t{c} << kChunkBits; }
  static constexpr uint64_t ChunkEnd(uint32_t c) {
    return ChunkStart(c + 1) < kSize ? ChunkStart(c + 1) : kSize;
  }
  // Makes every chunk that [first, end) reaches held; `overwritten`: the caller writes all of
  // the range, so a chunk it covers whole needs no fill.
  void Hold(uint64_t first, uint64_t end, bool overwritten) const;
  void Release(uint32_t c);
  void EndRefill();
  void Touch(uint32_t first, uint32_t end) {
    if (first < touched_first_) touched_first_ = first;
    if (end > touched_end_) touched_end_ = end;
  }

  // A chunk is free (no memory, erased), held (its bytes are what the buffer holds) or stale
  // (memory kept by a refill, its bytes void: erased).
  enum : uint8_t { kFree, kHeld, kStale };

  uint8_t* bytes_;
  // Filling a chunk with the erased value does not change what the buffer holds, so views
  // of a const buffer may do it.
  mutable std::array<uint8_t, kChunks> state_{};
  uint32_t touched_first_ = kSize;
  uint32_t touched_end_ = 0;
  int refills_ = 0;
};

class DataBuffer::Refilling {
 public:
  explicit Refilling(DataBuffer& buf) : buf_(&buf) {}
  Refilling(Refilling&& other) noexcept : buf_(other.buf_) { other.buf_ = nullptr; }
  Refilling(const Refilling&) = delete;
  Refilling& operator=(const Refilling&) = delete;
  Refilling& operator=(Refilling&&) = delete;
  ~Refilling() {
    if (buf_) buf_->EndRefill();
  }

 private:
  DataBuffer* buf_;
};

}  // namespace nx::base
