/*
 * Sums the data buffer over an address range and passes the results to the session, the status bar
 * and the log. SumsOf only reads; ComputeSums stores what it returns, and the display code formats
 * from those stored fields, so storing has to come first. ChipRangeSums stops at the reading half
 * and leaves the session untouched.
 */
#include "data/checksums.h"

#include "base/text_format.h"
#include "data/chip_range.h"
#include "data/data_texts.h"
#include "data/hex_viewer.h"
#include "data/range_sums.h"
#include "session/log_lines.h"

namespace nx::data {

namespace {

constexpr uint32_t kCheckValueStartLimit = 0xFFFFFF;

RangeSums SumsOf(const session::Session& s, uint32_t first, uint32_t last) {
  RangeSums sums;
  // With no chip chosen the range is 0 to 0xFFFFFFFF; EmptyRange reads that end as -1, so the
  // buffer is not walked.
  if (!EmptyRange(first, last)) sums = BufferSums(s.Data.DataBuf, first, last);
  // The check value of a range that starts beyond 16 MiB is 0, as the frame codec has it.
  if (first > kCheckValueStartLimit) sums.Crc16 = 0;
  return sums;
}

// Stores the sums of [first, last] in the session.
void ComputeSums(session::Session& s, uint32_t first, uint32_t last) {
  auto& d = s.Data;
  const RangeSums sums = SumsOf(s, first, last);
  d.ChipCrc16 = sums.Crc16;
  d.ChipAcc32 = sums.Acc32;
  d.ChipAcc16 = static_cast<uint16_t>(sums.Acc32 & 0xFFFF);
}

}  // namespace

void UpdateChecksums(session::Session& s, uint32_t first, uint32_t last) {
  ComputeSums(s, first, last);
  const auto& d = s.Data;
  s.Ctl.StatusPanels[0] = base::Format(text::kAccPanel, d.ChipAcc16);
  s.Ctl.StatusPanels[1] = base::Format(text::kCrcPanel, d.ChipCrc16);
  session::AddInfoLine(s, base::Format(text::kChipAcc32, d.ChipAcc32));
  session::AddInfoLine(s, base::Format(text::kChipAccCrc, d.ChipAcc16, d.ChipCrc16));
  session::AddDirectLine(s, "");
}

void UpdateChecksums(session::Session& s) {
  // The buffer is indexed from the chip range's start: a chip range of 0x1000 to 0x1FFF is summed
  // over 0 to 0xFFF.
  UpdateChecksums(s, 0, s.Data.ChipEndAdr - s.Data.ChipStartAdr);
}

RangeSums ChipRangeSums(const session::Session& s) {
  return SumsOf(s, 0, s.Data.ChipEndAdr - s.Data.ChipStartAdr);
}

void ShowReadSummary(session::Session& s) {
  auto& d = s.Data;
  session::AddDirectLine(s, " ");
  const uint32_t length = s.DataLoaded ? d.FileDataLen : s.ReadLen;
  // A length of 0 wraps to 0xFFFFFFFF, which SumsOf takes as an empty range.
  const uint32_t end = length - 1;
  session::AddInfoLine(s, base::Format(text::kReadEnd, end));
  ComputeSums(s, 0, end);
  session::AddInfoLine(s, base::Format(text::kReadAcc32, d.ChipAcc32));
  session::AddDirectLine(s, "");
  if (HasHexGrid(s.Chip.ChipFamily)) FillHexViewer(s, d.ChipStartAdr, d.ChipEndAdr);
}

void RadioGrpSumDPClick(session::Session& s) {
  s.Data.ShowFileSum = s.Ctl.RadioGrpSumDP.ItemIndex != 0;
}

}  // namespace nx::data
