#include "link/compare_read.h"

#include <algorithm>

#include "base/text_format.h"
#include "chips/chip_catalogue.h"
#include "data/buffer_compare.h"
#include "link/channel_ops.h"
#include "link/link_texts.h"
#include "link/packets.h"
#include "link/verify_readback.h"
#include "session/log_lines.h"

namespace nx::link {

bool Comparing(const session::Session& s, int n) {
  return s.Cmp.Channel == n;
}

uint32_t ComparedLength(const session::Session& s) {
  const auto& chip = s.Chip;
  const bool dataflash = chip.ChipFamily == chips::kFamilyDataFlash;
  const uint32_t whole = dataflash ? BlockSpanKB(chip) * 1024 : chip.ChipFullSize;
  return std::min<uint32_t>(whole, s.Data.ChipEndAdr + uint64_t{1});
}

void StartComparisonRead(session::Session& s, int n, int32_t ticks) {
  const auto& chip = s.Chip;
  const bool dataflash = chip.ChipFamily == chips::kFamilyDataFlash;
  const uint32_t length = ComparedLength(s);
  const uint32_t kb = (length + 1023) / 1024;
  auto& cmp = s.Cmp;
  cmp.Channel = n;
  cmp.Length = length;
  cmp.KeptReadLen = s.ReadLen;
  cmp.Differing = 0;
  cmp.First.clear();
  cmp.Tally = {};
  // A comparison the operator starts holds the chip against the buffer alone.
  if (!cmp.ReadBack) cmp.SerialAt.reset();
  auto& ch = s.Ch[n];
  StartChannelOp(s, n, ticks, kb == 0 ? 1 : static_cast<int32_t>(kb));
  ch.GaugeTick = 0;
  ch.AutoSeq = 0;
  ch.RxCount = 0;
  // Channel 1 streams a large flash as its read does; only channel 1 has the raw mode,
  // so channel 2 takes the chip in blocks.
  if (n == 0 && chip.ChipFamily < chips::kFamilyI2c && !dataflash && chip.LargeFlash) {
    s.ReadLen = cmp.Length;
    ch.CurCmd = session::kCmdBulkRead;
    SendBulkRangeStart(s, 0, kPktBulkRead);
  } else {
    ch.CurCmd = session::kCmdCompareBlock;
    SendChipCommand(s, n, kPktReadBlock, static_cast<uint16_t>(ch.CurAdr));
  }
  s.ui.Changed();
}

void CompareRaw(session::Session& s, std::span<const uint8_t> chunk) {
  data::CompareWithBuffer(s.Data.DataBuf, s.RawCount, chunk, s.Cmp);
}

std::string CompareSummary(const session::ChipComparison& cmp) {
  using Outcome = session::CompareOutcome;
  switch (cmp.Outcome) {
    case Outcome::Same:
      return base::Format(text::kCompareSame, cmp.Length);
    case Outcome::Different: {
      // First must hold an entry whenever the outcome is Different, since front() on an empty list
      // is undefined.
      const auto& d = cmp.First.front();
      return base::Format(text::kCompareDifferent, static_cast<unsigned long long>(cmp.Differing),
                          cmp.Length, d.Address, d.Chip, d.Buffer);
    }
    case Outcome::Failed:
      return std::string(text::kCompareFailed);
    case Outcome::None:
      break;
  }
  return {};
}

void EndComparison(session::Session& s, int n, bool failed, bool op_ending) {
  auto& cmp = s.Cmp;
  if (cmp.Channel != n) return;
  cmp.Channel = -1;
  s.ReadLen = cmp.KeptReadLen;
  using Outcome = session::CompareOutcome;
  cmp.Outcome = failed ? Outcome::Failed : cmp.Differing ? Outcome::Different : Outcome::Same;
  cmp.EndedChannel = n;
  cmp.EndedReadBack = cmp.ReadBack;
  cmp.ReadBack = false;
  cmp.ReadingStatus = false;
  if (cmp.EndedReadBack && !failed) {
    cmp.Tally.Finish();
    cmp.Diagnosis = base::Diagnose(cmp.Tally, cmp.Status);
  }
  ++cmp.Ended;
  const auto kind = cmp.Outcome == Outcome::Same ? session::LineKind::Info
                    : failed                     ? session::LineKind::Failure
                                                 : session::LineKind::Warning;
  const std::string summary = CompareSummary(cmp);
  session::AddChannelLine(s, n, summary, kind);
  if (cmp.EndedReadBack) {
    EndVerifyReadBack(s, n, failed, op_ending);
  } else {
    // Differing bytes are a bad chip as much as a failed read: its panel and bar say so.
    const bool same = cmp.Outcome == Outcome::Same;
    auto& last = s.Ch[n].Last;
    last.Result = same ? session::ChannelOutcome::Kind::Ok : session::ChannelOutcome::Kind::Ng;
    last.Failure = same ? std::string() : summary;
    GaugeOf(s, n).Red = !same;
  }
  s.ui.Changed();
}

}  // namespace nx::link
