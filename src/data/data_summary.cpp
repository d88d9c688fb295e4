/*
 * Brings the session's chip range, sums and hex grid into line with what the buffer now holds.
 * ShowDataSummary logs the range first and may then let TrimToActualData shorten it, so the sums
 * and the grid that follow use the trimmed end. RepackDataFlash rearranges the buffer in place and
 * refreshes the same sums and grid without trimming.
 */
#include "data/data_summary.h"

#include <cstring>

#include "base/dataflash_pages.h"
#include "base/text_format.h"
#include "chips/chip_catalogue.h"
#include "data/checksums.h"
#include "data/chip_range.h"
#include "data/data_texts.h"
#include "data/hex_viewer.h"
#include "session/log_lines.h"

namespace nx::data {

namespace {

using base::kPageData;
using base::kPageLen;
using base::kPageSpare;
using base::kSpareArea;

constexpr uint32_t kPages = 4096;
// Must lie above the 528-byte pages, which end at 4096 * 528 = 0x210000, or saving the spare bytes
// would overwrite pages not yet read.
constexpr uint32_t kSpareScratch = 0x300000;

}  // namespace

void TrimToActualData(session::Session& s) {
  auto& d = s.Data;
  d.ChipEndAdr = s.Chip.ChipFullSize - 1;
  const int64_t e = SignedAdr(d.ChipEndAdr);
  const int64_t floor = int64_t{d.ChipStartAdr} + 0xFFF;
  int64_t a = e;
  if (e >= floor) {
    a = d.DataBuf.LastNotErased(static_cast<uint64_t>(floor), static_cast<uint64_t>(e));
    // Nothing found still keeps 4 KB: with a start of 0 the floor is 0xFFF, this gives 0xFFE, and
    // the rounding below makes the end 0xFFF.
    if (a < 0) a = floor - 1;
  }
  // Rounds up to the end of a 256-byte block: a last byte at 0x12345 gives an end of 0x123FF, a
  // size of 0x12400 and 73 KB.
  d.ChipEndAdr = static_cast<uint32_t>(a) | 0xFF;
  s.Chip.ChipSize = d.ChipEndAdr + 1;
  s.Chip.ChipSizeKB = static_cast<uint32_t>((uint64_t{s.Chip.ChipSize} + 1023) / 1024);

  session::AddDirectLine(s, "");
  session::AddInfoLine(s, base::Format(text::kActualStart, d.ChipStartAdr));
  session::AddInfoLine(s, base::Format(text::kActualEnd, d.ChipEndAdr));
  session::AddInfoLine(s, base::Format(text::kActualSize, s.Chip.ChipSize));
  session::AddDirectLine(s, "");
}

void ShowDataSummary(session::Session& s) {
  auto& d = s.Data;
  session::AddDirectLine(s, " ");
  session::AddInfoLine(s, base::Format(text::kChipStart, d.ChipStartAdr));
  session::AddInfoLine(s, base::Format(text::kChipEnd, d.ChipEndAdr));
  if (!s.Ctl.ChkBoxCPES.Checked && s.Chip.ChipFamily < chips::kFamilySpiFlashEnd) {
    TrimToActualData(s);
  }
  UpdateChecksums(s, 0, d.ChipEndAdr - d.ChipStartAdr);
  if (HasHexGrid(s.Chip.ChipFamily)) FillHexViewer(s, d.ChipStartAdr, d.ChipEndAdr);
  s.ui.BusyCursor(false);
}

void RepackDataFlash(session::Session& s) {
  auto& d = s.Data;
  session::AddDirectLine(s, " ");
  s.ui.BusyCursor(true);
  session::AddInfoLine(s, base::Format(text::kFileStart, d.FileStartAdr));
  session::AddInfoLine(s, base::Format(text::kFileEnd, d.FileEndAdr));
  session::AddInfoLine(s, base::Format(text::kChipStart, d.ChipStartAdr));
  session::AddInfoLine(s, base::Format(text::kChipEnd, d.ChipEndAdr));
  session::AddDirectLine(s, " ");

  // The whole image lies well inside the buffer, so one span covers every move.
  const auto image = d.DataBuf.Span(0, kSpareScratch + kPages * kPageSpare);
  uint8_t* b = image.data();
  for (uint32_t p = 0; p < kPages; ++p) {
    std::memcpy(b + kSpareScratch + p * kPageSpare, b + p * kPageLen + kPageData, kPageSpare);
  }
  // In place, upward: each page moves down and never over a page not yet moved.
  for (uint32_t p = 1; p < kPages; ++p) {
    // Page 1 goes from 528 to 512, so source and target overlap and memcpy would not do.
    std::memmove(b + p * kPageData, b + p * kPageLen, kPageData);
  }
  // Has to wait for the moves, since the spare area from 0x200000 covers the old places of the
  // last pages.
  std::memcpy(b + kSpareArea, b + kSpareScratch, kPages * kPageSpare);

  UpdateChecksums(s, 0, d.ChipEndAdr - d.ChipStartAdr);
  FillHexViewer(s, d.ChipStartAdr, d.ChipEndAdr);
  s.ui.BusyCursor(false);
}

}  // namespace nx::data
