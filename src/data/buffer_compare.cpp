#include "data/buffer_compare.h"

#include <algorithm>
#include <cstring>

namespace nx::data {

void CompareWithBuffer(const base::DataBuffer& buf, uint64_t adr, std::span<const uint8_t> chip,
                       session::ChipComparison& cmp) {
  if (adr >= cmp.Length) return;
  chip = chip.first(std::min<uint64_t>(chip.size(), cmp.Length - adr));
  const auto mine = buf.View(adr, chip.size());
  // Equal chunks, nearly all of them, cost one memcmp; only a differing one is walked.
  if (mine.size() == chip.size() && std::memcmp(mine.data(), chip.data(), chip.size()) == 0) {
    return;
  }
  for (size_t i = 0; i < chip.size(); ++i) {
    const uint8_t held = buf.At(adr + i);
    if (chip[i] == held) continue;
    ++cmp.Differing;
    if (cmp.First.size() < session::ChipComparison::kListed) {
      cmp.First.push_back({static_cast<uint32_t>(adr + i), chip[i], held});
    }
  }
}

}  // namespace nx::data
