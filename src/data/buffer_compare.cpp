#include "data/buffer_compare.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace nx::data {

void CompareWithBuffer(const base::DataBuffer& buf, uint64_t adr, std::span<const uint8_t> chip,
                       session::ChipComparison& cmp) {
  if (adr >= cmp.Length) return;
  chip = chip.first(std::min<uint64_t>(chip.size(), cmp.Length - adr));
  auto mine = buf.View(adr, chip.size());
  // A chip that took its own serial number is to hold it in place of the buffer's bytes.
  std::vector<uint8_t> own;
  if (cmp.SerialAt && *cmp.SerialAt < adr + mine.size() &&
      uint64_t{*cmp.SerialAt} + cmp.SerialBytes.size() > adr) {
    own.assign(mine.begin(), mine.end());
    for (size_t i = 0; i < cmp.SerialBytes.size(); ++i) {
      const uint64_t at = uint64_t{*cmp.SerialAt} + i;
      if (at >= adr && at < adr + own.size()) own[at - adr] = cmp.SerialBytes[i];
    }
    mine = own;
  }
  if (cmp.ReadBack) cmp.Tally.Add(adr, chip, mine);
  // Equal chunks, nearly all of them, cost one memcmp; only a differing one is walked.
  if (mine.size() == chip.size() && std::memcmp(mine.data(), chip.data(), chip.size()) == 0) {
    return;
  }
  for (size_t i = 0; i < chip.size(); ++i) {
    const uint8_t held = i < mine.size() ? mine[i] : buf.At(adr + i);
    if (chip[i] == held) continue;
    ++cmp.Differing;
    if (cmp.First.size() < session::ChipComparison::kListed) {
      cmp.First.push_back({static_cast<uint32_t>(adr + i), chip[i], held});
    }
  }
}

}  // namespace nx::data
