// Reports of a programmer that programs chips on its own: log lines, the bar, OK/NG counts.
#include <string>

#include "base/text_format.h"
#include "link/channel_ops.h"
#include "link/link_texts.h"
#include "link/reply_routes.h"
#include "session/log_lines.h"
#include "session/panels.h"
#include "session/production_record.h"

namespace nx::link {

namespace {

// A report is eight bytes: stage at 1, result at 2, little-endian 16-bit words at 3 and 5. Byte 7
// is read only as part of the sum.
constexpr size_t kReportLen = 8;

void SetBar(session::Gauge& g, int position, int max) {
  g.Position = position;
  g.Max = max;
}

// Only 0x06 is a pass; any other value goes into the failure text. The chip is counted before the
// last line is formatted from ChannelOk and ChannelNg, and the log and the production record get
// the same text.
void FinalResult(session::Session& s, int n, uint8_t result) {
  auto& gauge = GaugeOf(s, n);
  std::string line = text::kReportCompleted[n];
  session::CountChip(s, n, result == 0x06);
  if (result == 0x06) {
    line += text::kReportPassed[n];
  } else {
    gauge.Red = true;
    gauge.Orange = false;
    line += base::Format(text::kReportFailedFormat, result);
  }
  session::AddChannelLine(s, n, line,
                          result == 0x06 ? session::LineKind::Info : session::LineKind::Failure);
  session::RecordOfflineResult(s, n, result, line);
  // The bar is filled on failure too, against whatever Max the last stage set.
  gauge.Position = gauge.Max;
  session::AddChannelLine(
      s, n, base::Format(text::kReportCountsFormat[n], s.ChannelOk[n], s.ChannelNg[n]));
}

}  // namespace

// Touches neither Busy, CurCmd nor TimeOut: an operation running on the channel goes on.
void HandleOfflineReport(session::Session& s, int n) {
  const auto& ch = s.Ch[n];
  // Must precede the reads of r: a shorter packet would leave stale bytes of an earlier one in the
  // sum.
  if (ch.PktLen < kReportLen) return;
  const uint8_t* r = ch.PktBuf.data();
  uint8_t sum = 0;
  // The sum wraps at 256, so FD 10 00 00 00 00 00 F3 adds up to 0x200 and passes as 0.
  for (size_t i = 0; i < kReportLen; ++i) sum = static_cast<uint8_t>(sum + r[i]);
  if (sum != 0) return;

  const uint8_t stage = r[1];
  const uint8_t result = r[2];
  const int p = r[3] | (r[4] << 8);
  const int t = r[5] | (r[6] << 8);
  // Joined as unsigned, since shifting a large t as int could overflow. With p = 0 and t = 0x0010,
  // v is 0x00100000.
  const auto v = static_cast<int32_t>(static_cast<uint32_t>(p) | (static_cast<uint32_t>(t) << 16));
  auto& gauge = GaugeOf(s, n);
  auto& state = s.Ch[n];
  switch (stage) {
    case 0x10:
      // Kept for stage 0x78, whose two words are both taken up by the position, so its bar needs
      // the total from here.
      state.ReportTotal = v;
      session::RecordOfflineStart(s, n);
      session::AddChannelLine(s, n, text::kReportInitial[n]);
      SetBar(gauge, 5, 100);
      gauge.Red = false;
      gauge.Orange = false;
      break;
    case 0x20:
      session::AddChannelLine(s, n, text::kReportBlankCheck[n]);
      SetBar(gauge, 50, 100);
      break;
    case 0x30:
      session::AddChannelLine(s, n, text::kReportErase[n]);
      SetBar(gauge, 50, 100);
      break;
    case 0x40:
      // The stage can repeat as p advances, so the line is logged at position 0 only. With p = 0
      // and t = 128 the bar shows 2 of 128.
      if (p == 0) session::AddChannelLine(s, n, text::kReportProgram[n]);
      SetBar(gauge, p + 2, t);
      gauge.Red = false;
      gauge.Orange = false;
      break;
    case 0x48:
      if (state.ReportPos == 0) session::AddChannelLine(s, n, text::kReportProgram[n]);
      SetBar(gauge, 50, 100);
      gauge.Red = false;
      gauge.Orange = false;
      break;
    case 0x50:
      if (p == 0) session::AddChannelLine(s, n, text::kReportEepProgram[n]);
      SetBar(gauge, p + 2, t);
      break;
    case 0x70:
      session::AddChannelLine(s, n, text::kReportVerify[n]);
      SetBar(gauge, 80, 100);
      break;
    case 0x78:
      state.ReportPos = v;
      if (v == 0) session::AddChannelLine(s, n, text::kReportVerify[n]);
      // The position wraps as a 32-bit count would, never trapping.
      SetBar(gauge, static_cast<int>(static_cast<uint32_t>(v) + 1u), state.ReportTotal);
      break;
    case 0x80:
      session::AddChannelLine(s, n, text::kReportEepVerify[n]);
      SetBar(gauge, 50, 100);
      break;
    case 0xA0:
      session::AddChannelLine(s, n, text::kReportConfig[n]);
      SetBar(gauge, 50, 100);
      break;
    case 0xF0:
      FinalResult(s, n, result);
      break;
    default:
      // An unknown stage leaves the bar and log alone, so the display is not told of a change.
      return;
  }
  s.ui.Changed();
}

}  // namespace nx::link
