/*
 * Hands out serial numbers to starting channels and keeps the counter behind them.
 * PlaceSerialNumber gives each starting channel a number, works out the checksums its chip should
 * have, and leaves the first number in the shared data buffer. AdvanceSerialNumber later moves
 * SnValue past a number and updates its edit box; until then the number stays reserved against the
 * other channel. The fixed-text dialog at the end writes into the same buffer.
 */
#include "app/serial_numbers.h"

#include <cstdio>
#include <string>

#include "base/log_lines.h"
#include "base/number_text.h"
#include "base/text_codec.h"
#include "data/checksums.h"
#include "data/chip_range.h"
#include "data/data_summary.h"
#include "link/packets.h"

namespace nx::app {

namespace {

constexpr uint8_t kBigEndianFlag = 0x10;

std::array<uint8_t, 4> BytesOf(uint32_t v, bool big_endian) {
  // Low byte first: 0x12345678 becomes 78 56 34 12, and the two swaps turn that into 12 34 56 78.
  std::array<uint8_t, 4> b{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                           static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  if (big_endian) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
  return b;
}

void WriteBytes(Session& s, uint32_t address, const std::array<uint8_t, 4>& b) {
  s.Data.DataBuf.Write(address, b);
}

// All four bytes inside the chip range; true, or false after the log says why.
bool InChipRange(Session& s) {
  const auto& d = s.Data;
  // An address of -1 means that no serial number is placed.
  if (s.SnAddress == -1) {
    AddInfoLine(s, kSnOff);
    return false;
  }
  // Working in 64 bits keeps the address of the fourth byte from wrapping. The end address is
  // inclusive, so the last byte may lie on it.
  const int64_t first = s.SnAddress;
  const int64_t last = first + 3;
  if (first >= int64_t{d.ChipStartAdr} && last <= data::SignedAdr(d.ChipEndAdr) &&
      last < int64_t{data::DataBuffer::kSize}) {
    return true;
  }
  char line[200];
  std::snprintf(line, sizeof line, kSnOutside, static_cast<uint32_t>(first),
                static_cast<uint32_t>(last), d.ChipStartAdr, d.ChipEndAdr);
  AddInfoLine(s, line);
  return false;
}

// Another channel's chip holds this number and has not verified yet.
bool TakenElsewhere(const Session& s, int n, uint32_t number) {
  for (int m = 0; m < kChannels; ++m) {
    const auto& sn = s.Ch[m].Serial;
    if (m != n && link::HoldsOwnSerial(s, m) && sn.Counted == 0 && sn.Number == number) {
      return true;
    }
  }
  return false;
}

}  // namespace

void PlaceSerialNumber(Session& s, const std::array<bool, kChannels>& starting) {
  // Cleared before the range check, so a channel that starts without a usable address carries no
  // number from its previous chip.
  for (int n = 0; n < kChannels; ++n) {
    if (starting[n]) s.Ch[n].Serial = {};
  }
  if (!InChipRange(s)) return;
  const auto address = static_cast<uint32_t>(s.SnAddress);
  const bool big = (s.OpFlags & kBigEndianFlag) != 0;

  std::array<bool, kChannels> still_held{};
  // Noted before the buffer and its sums change. These channels are not starting but still hold a
  // number, and the last loop refreshes their buffer sums.
  for (int m = 0; m < kChannels; ++m) still_held[m] = !starting[m] && link::HoldsOwnSerial(s, m);

  // Numbers in channel order; the buffer shows the first one handed out.
  uint32_t next = s.SnValue;
  int first = -1;
  for (int n = 0; n < kChannels; ++n) {
    if (!starting[n]) continue;
    // The bound on tries ends the search even when the increment is 0. With SnValue 5 and step 1,
    // channels 0 and 1 get 5 and 6; if channel 1 is still working on 5, channel 0 starting alone
    // gets 6.
    for (int tries = 0; tries < kChannels && TakenElsewhere(s, n, next); ++tries) {
      next += s.SnIncrement;
    }
    auto& sn = s.Ch[n].Serial;
    sn.On = 1;
    sn.Number = next;
    sn.Address = address;
    sn.Bytes = BytesOf(next, big);
    next += s.SnIncrement;
    if (first < 0) first = n;
  }

  // The sums of the data each channel's chip is to hold, for its verify.
  for (int n = 0; n < kChannels; ++n) {
    // The first channel is left out because its bytes are written last and stay in the buffer, so
    // UpdateChecksums yields its sums. The others are written there only long enough to take
    // theirs.
    if (!starting[n] || n == first) continue;
    auto& sn = s.Ch[n].Serial;
    WriteBytes(s, address, sn.Bytes);
    const auto sums = data::ChipRangeSums(s);
    sn.Crc16 = sums.Crc16;
    sn.Acc32 = sums.Acc32;
  }
  // With no channel starting, the buffer shows the counter's own value.
  WriteBytes(s, address, first < 0 ? BytesOf(s.SnValue, big) : s.Ch[first].Serial.Bytes);
  data::UpdateChecksums(s);
  for (int n = 0; n < kChannels; ++n) {
    auto& sn = s.Ch[n].Serial;
    // These sums are valid for the first channel only after UpdateChecksums has run on the buffer
    // holding its number.
    if (n == first) {
      sn.Crc16 = s.Data.ChipCrc16;
      sn.Acc32 = s.Data.ChipAcc32;
    }
    // A chip still at work keeps its number across the buffer's new one.
    if (starting[n] || still_held[n]) {
      // These are the sums of the buffer as it now stands, not of the channel's own chip data; for
      // the first channel both are the same.
      sn.BufCrc16 = s.Data.ChipCrc16;
      sn.BufAcc32 = s.Data.ChipAcc32;
    }
  }
  s.ui.Changed();
}

void AdvanceSerialNumber(Session& s, int n) {
  const auto& c = s.Ctl;
  if (!c.ChkBoxPCSN.Checked || !c.CheckBoxSN.Checked) return;
  auto& sn = s.Ch[n].Serial;
  // One step from the counter, used when the channel holds no number of its own or that number was
  // counted before.
  uint32_t next = s.SnValue + s.SnIncrement;
  if (link::HoldsOwnSerial(s, n) && sn.Counted == 0) {
    // Marked even if the counter stays put below, which ends the reservation seen by
    // TakenElsewhere. With 5 and 6 handed out and 6 verified first, the counter goes to 7; channel
    // 5's later result of 6 is lower and is dropped. The signed difference also holds across the
    // wrap from 0xFFFFFFFF to 0.
    sn.Counted = 1;
    next = sn.Number + s.SnIncrement;
    // The other channel's higher number, verified first, stays the count.
    if (static_cast<int32_t>(next - s.SnValue) <= 0) return;
  }
  s.SnValue = next;
  char text[16];
  std::snprintf(text, sizeof text, "0x%.8x", next);
  s.Ctl.SNEdit.Text = text;
  s.ui.Changed();
}

void BitBtnFixSNClick(Session& s) {
  s.ui.ShowModal(Dialog::ConfigSN);
}

bool ConfigSNBitBtnOKClick(Session& s) {
  auto& d = s.Ctl.ConfigSNForm;
  if (d.EditDataSN.Text.empty()) {
    s.ui.InfoBox(kFixSnEmpty);
    return true;
  }
  const auto address = ParseNumberField(d.AddrEditSN.Text, NumberField::Unsigned32);
  if (!address) {
    s.ui.ErrorBox(NotAnIntegerMessage(d.AddrEditSN.Text));
    return false;
  }
  // Each character is one byte of the 8-bit code page.
  const std::string bytes = ToGbk(d.EditDataSN.Text);
  // Added in 64 bits, so an address near 0xFFFFFFFF cannot wrap to a small sum and pass.
  if (uint64_t(*address) + bytes.size() > data::DataBuffer::kSize) {
    char text[200];
    std::snprintf(text, sizeof text, kFixSnPastBuffer, bytes.size(),
                  static_cast<uint32_t>(*address), data::DataBuffer::kSize - 1);
    s.ui.ErrorBox(text);
    return false;
  }
  s.Data.DataBuf.Write(
      static_cast<uint64_t>(*address),
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  // The buffer has changed, so the summary is renewed before the window is refreshed.
  data::ShowDataSummary(s);
  s.ui.Changed();
  return true;
}

}  // namespace nx::app
