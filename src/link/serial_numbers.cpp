#include "link/serial_numbers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/number_text.h"
#include "base/text_format.h"
#include "data/checksums.h"
#include "data/chip_range.h"
#include "link/link_texts.h"
#include "session/log_lines.h"

namespace nx::link {

namespace {

void WriteBytes(session::Session& s, uint32_t address, const std::array<uint8_t, 4>& b) {
  s.Data.DataBuf.Write(address, b);
}

// All four bytes inside the chip range and the buffer; otherwise the log and a box say
// where the number would go, where the chip range lies and what to change.
bool InChipRange(session::Session& s) {
  const auto& d = s.Data;
  const int64_t first = s.SnAddress;
  const int64_t last = first + 3;
  if (first >= int64_t{d.ChipStartAdr} && last <= data::SignedAdr(d.ChipEndAdr) &&
      last < int64_t{base::DataBuffer::kSize}) {
    return true;
  }
  const std::string why =
      first == -1 ? std::string(text::kSnRefusedMinusOne)
                  : base::Format(text::kSnRefusedOutside, static_cast<uint32_t>(first),
                                 static_cast<uint32_t>(last), d.ChipStartAdr, d.ChipEndAdr);
  session::AddInfoLine(s, why, session::LineKind::Failure);
  s.ui.ErrorBox(why);
  return false;
}

// Another channel's chip holds this number and has not verified yet.
bool TakenElsewhere(const session::Session& s, int n, uint32_t number) {
  for (int m = 0; m < session::kChannels; ++m) {
    const auto& sn = s.Ch[m].Serial;
    if (m != n && HoldsOwnSerial(s, m) && !sn.Counted && sn.Number == number) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::array<uint8_t, 4> BytesOf(uint32_t v, bool big_endian) {
  std::array<uint8_t, 4> b{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                           static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  if (big_endian) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
  return b;
}

bool SerialRunFits(session::Session& s, uint64_t first, uint64_t last, uint32_t count) {
  constexpr uint64_t kTop = 0xFFFFFFFF;
  const uint64_t needed = last + s.SnIncrement;
  if (needed <= kTop) return true;
  const uint64_t span = needed - first;
  const std::string why =
      span <= kTop ? base::Format(text::kSnWraps, static_cast<uint32_t>(first), count,
                                  unsigned{s.SnIncrement}, static_cast<unsigned long long>(needed),
                                  static_cast<uint32_t>(kTop - span))
                   : base::Format(text::kSnWrapsAlways, count, unsigned{s.SnIncrement});
  session::AddInfoLine(s, why, session::LineKind::Failure);
  s.ui.ErrorBox(why);
  return false;
}

std::optional<uint32_t> NumberAfter(uint32_t number, uint32_t step) {
  const uint64_t next = uint64_t{number} + step;
  if (next > 0xFFFFFFFF) return std::nullopt;
  return static_cast<uint32_t>(next);
}

UnitNumbers DownloadNumbers(const session::Session& s, int n) {
  UnitNumbers u;
  u.First = n == 0 ? s.SnValue : s.SnValue + s.SnIncrement;
  u.Step = static_cast<uint32_t>(s.ConnectedCount) * s.SnIncrement;
  u.Count = s.CountLimitOn && s.CountLimit > 0 ? static_cast<uint32_t>(s.CountLimit) : 1;
  return u;
}

bool DownloadNumbersFit(session::Session& s, const std::array<bool, session::kChannels>& starting) {
  if (s.SnOn == 0) return true;
  const UnitNumbers one = DownloadNumbers(s, 0);
  if (one.Step > 0xFFFF) {
    const int units = s.ConnectedCount;
    const std::string why = base::Format(text::kSnStepTooWide, one.Step, unsigned{s.SnIncrement},
                                         units, 0xFFFFu / static_cast<unsigned>(units));
    session::AddInfoLine(s, why, session::LineKind::Failure);
    s.ui.ErrorBox(why);
    return false;
  }
  uint64_t last = 0;
  uint32_t count = 0;
  for (int n = 0; n < session::kChannels; ++n) {
    if (!starting[n]) continue;
    const uint64_t first = uint64_t{s.SnValue} + (n == 0 ? 0 : s.SnIncrement);
    last = std::max(last, first + uint64_t{one.Count - 1} * one.Step);
    count += one.Count;
  }
  return count == 0 || SerialRunFits(s, s.SnValue, last, count);
}

bool PlaceSerialNumber(session::Session& s, std::array<bool, session::kChannels>& starting,
                       const AdmitNumber& admit) {
  if (s.SnOn != 0 && !InChipRange(s)) return false;
  // Every number the run hands out, in channel order, before any is claimed or written.
  std::array<uint64_t, session::kChannels> numbers{};
  uint32_t count = 0;
  if (s.SnOn != 0) {
    uint64_t next = s.SnValue;
    for (int n = 0; n < session::kChannels; ++n) {
      if (!starting[n]) continue;
      for (int tries = 0; tries < session::kChannels && next <= 0xFFFFFFFF &&
                          TakenElsewhere(s, n, static_cast<uint32_t>(next));
           ++tries) {
        next += s.SnIncrement;
      }
      numbers[n] = next;
      next += s.SnIncrement;
      ++count;
    }
    if (count > 0 && !SerialRunFits(s, s.SnValue, next - s.SnIncrement, count)) return false;
  }
  for (int n = 0; n < session::kChannels; ++n) {
    if (starting[n]) s.Ch[n].Serial = {};
  }
  if (s.SnOn == 0) {
    // Serial numbers are off: the chips take the buffer as it stands.
    session::AddInfoLine(s, text::kSnOff);
    return true;
  }
  const auto address = static_cast<uint32_t>(s.SnAddress);
  const bool big = (s.OpFlags & session::kOpFlagSnBigEndian) != 0;

  std::array<bool, session::kChannels> still_held{};
  for (int m = 0; m < session::kChannels; ++m) still_held[m] = !starting[m] && HoldsOwnSerial(s, m);

  // Numbers in channel order; the buffer shows the first one handed out.
  int first = -1;
  for (int n = 0; n < session::kChannels; ++n) {
    if (!starting[n]) continue;
    const auto number = static_cast<uint32_t>(numbers[n]);
    if (admit && !admit(n, number)) {
      starting[n] = false;
      continue;
    }
    auto& sn = s.Ch[n].Serial;
    sn.On = 1;
    sn.Number = number;
    sn.Address = address;
    sn.Bytes = BytesOf(number, big);
    if (first < 0) first = n;
  }

  // The sums of the data each channel's chip is to hold, for its verify.
  for (int n = 0; n < session::kChannels; ++n) {
    if (!starting[n] || n == first) continue;
    auto& sn = s.Ch[n].Serial;
    WriteBytes(s, address, sn.Bytes);
    const auto sums = data::ChipRangeSums(s);
    sn.Crc16 = sums.Crc16;
    sn.Acc32 = sums.Acc32;
  }
  WriteBytes(s, address, first < 0 ? BytesOf(s.SnValue, big) : s.Ch[first].Serial.Bytes);
  data::UpdateChecksums(s);
  for (int n = 0; n < session::kChannels; ++n) {
    auto& sn = s.Ch[n].Serial;
    if (n == first) {
      sn.Crc16 = s.Data.ChipCrc16;
      sn.Acc32 = s.Data.ChipAcc32;
    }
    // A chip still at work keeps its number across the buffer's new one.
    if (starting[n] || still_held[n]) {
      sn.BufCrc16 = s.Data.ChipCrc16;
      sn.BufAcc32 = s.Data.ChipAcc32;
    }
  }
  s.ui.Changed();
  return true;
}

void AdvanceSerialNumber(session::Session& s, int n) {
  const auto& c = s.Ctl;
  if (!c.ChkBoxPCSN.Checked || !c.CheckBoxSN.Checked) return;
  auto& sn = s.Ch[n].Serial;
  uint32_t next = s.SnValue + s.SnIncrement;
  if (HoldsOwnSerial(s, n) && !sn.Counted) {
    sn.Counted = 1;
    next = sn.Number + s.SnIncrement;
    // The other channel's higher number, verified first, stays the count.
    if (static_cast<int32_t>(next - s.SnValue) <= 0) return;
  }
  SetSerialCounter(s, next);
}

void SetSerialCounter(session::Session& s, uint32_t value) {
  s.SnValue = value;
  s.Ctl.SNEdit.Text = base::SerialNumberText(value);
  s.ui.Changed();
}

}  // namespace nx::link
