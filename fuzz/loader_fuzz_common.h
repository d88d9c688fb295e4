// Shared by the text-loader fuzz targets: the input is loaded from memory and through the
// block reader (with small, input-chosen blocks), and both must reach the same state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/data_buffer.h"
#include "data/line_reader.h"
#include "data/record_loaders.h"

namespace nxfuzz {

class MemorySource : public nx::data::BlockSource {
 public:
  MemorySource(std::string_view text, size_t block) : text_(text), block_(block) {}
  long Read(char* out, size_t size, std::string&) override {
    const size_t n = std::min({size, block_, text_.size() - pos_});
    std::memcpy(out, text_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t block_;
};

inline nx::base::DataBuffer& Buffer() {
  static nx::base::DataBuffer buf;
  return buf;
}

inline bool SameState(const nx::data::LoadState& a, const nx::data::LoadState& b) {
  return a.ExtendedBase == b.ExtendedBase && a.Start == b.Start && a.End == b.End &&
         a.AccSum == b.AccSum && a.Position == b.Position && a.Refusal == b.Refusal &&
         a.Line == b.Line && a.Stored == b.Stored && a.Ended == b.Ended;
}

// Runs `text_load` over the whole input and `line` over the block reader's lines.
template <class TextLoad, class Line>
void Run(const uint8_t* data, size_t size, TextLoad text_load, Line line) {
  if (size == 0) return;
  const size_t block = 1 + data[0] % 64;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto& buf = Buffer();

  nx::data::LoadState whole;
  text_load(text, buf, whole);

  nx::data::LoadState blocks;
  MemorySource src(text, block);
  std::string error;
  nx::data::ForEachFileLine(
      src, [&](const nx::data::TextLine& l) { return line(l, buf, blocks); }, error, block);
  if (!SameState(whole, blocks)) __builtin_trap();
  // Whatever range was reached lies inside the buffer.
  if (whole.End >= nx::base::DataBuffer::kSize) __builtin_trap();
}

}  // namespace nxfuzz
