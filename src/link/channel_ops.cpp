#include "link/channel_ops.h"

#include "base/text_format.h"
#include "link/compare_read.h"
#include "link/link_texts.h"
#include "session/log_lines.h"
#include "session/production_record.h"

namespace nx::link {

// Looked up anew at the start and at the end of an operation, so the channel's own gauge must not
// be exchanged in between.
session::Gauge& GaugeOf(session::Session& s, int n) {
  if (s.Ch[n].Gauge) return *s.Ch[n].Gauge;
  return n == 0 ? s.Ctl.GaugeBar1 : s.Ctl.GaugeBar2;
}

seams::SerialPort* PortOf(session::Session& s, int n) {
  return s.Ch[n].Comm ? s.Ch[n].Comm : s.Ports[n];
}

std::string ResultCodeMessage(uint8_t code) {
  switch (code) {
    case 0x20:
      return std::string(text::kCodePacketError);
    case 0x23:
      return std::string(text::kCodeCheckWrong);
    case 0x25:
      return std::string(text::kCodeUnknownCommand);
    case 0x2C:
      return std::string(text::kCodeFlashError);
    case 0x2D:
      return std::string(text::kCodeFlashWriteError);
    case 0x31:
      return std::string(text::kCodeDataCheckError);
    case 0x34:
      return std::string(text::kCodeChipSumWrong);
    case 0x36:
      return std::string(text::kCodeChipTypeWrong);
    case 0x38:
      return std::string(text::kCodeChipMakerWrong);
    case 0x40:
      return std::string(text::kCodeCommandTimeout);
    case 0x43:
      return std::string(text::kCodeLinkTimeout);
    case 0x45:
      return std::string(text::kCodeCommandError);
    case 0x60:
      return std::string(text::kCodeNoChip);
    default:
      // Success codes and 0x15 have no case and land here too, so a caller has to sort them out
      // before it asks for an error message.
      return base::Format(text::kCodeOtherFormat, static_cast<int>(code));
  }
}

bool CodeConcernsChip(uint8_t code) {
  switch (code) {
    case 0x20:  // packet error
    case 0x23:  // packet check value
    case 0x25:  // unknown command
    case 0x43:  // the link timed out
      return false;
    default:
      return true;
  }
}

void StartChannelOp(session::Session& s, int n, int32_t timeout, int32_t size_kb) {
  auto& ch = s.Ch[n];
  auto& gauge = GaugeOf(s, n);
  ch.CurAdr = 0;
  ch.Busy = 1;
  ch.Silent = false;
  // The panel tells this operation's end, not the last one's.
  ch.Last = {};
  ch.TimeOut = timeout;
  if (size_kb != 0) {
    ch.EndAdr = static_cast<uint32_t>(size_kb);
    gauge.Max = size_kb;
  } else {
    ch.EndAdr = s.Chip.ChipSizeKB;
    gauge.Max = timeout;
  }
  gauge.Position = gauge.Max / 100 + 1;
  gauge.Red = false;
  gauge.Orange = false;
  s.ui.Changed();
}

void ReportChannelResult(session::Session& s, int n, bool failed) {
  const auto& rec = s.Rec.Ch[n];
  const auto& sn = s.Ch[n].Serial;
  // A chip that ends with a number claimed for it says which, on a line of its own after
  // the result line, which readers of the log compare as it always was.
  const bool numbered = rec.Open && sn.On && sn.Claimed &&
                        (rec.Op == seams::Operation::Auto || rec.Op == seams::Operation::Program);
  const uint32_t number = sn.Number;
  // The claimed number and the test for it are taken before this call, because rec and sn refer to
  // the live session and the call closes the record.
  EndChannelOp(s, n, failed);
  const auto kind = failed ? session::LineKind::Failure : session::LineKind::Info;
  session::AddChannelLine(s, n, failed ? text::kOpFailed : text::kOpSucceeded, kind);
  if (numbered) {
    session::AddChannelLine(s, n, base::Format(failed ? text::kSnBurnt : text::kSnTaken, number),
                            kind);
  }
}

void EndChannelOp(session::Session& s, int n, bool failed) {
  // Whatever ends a comparison's read early leaves it without a result.
  if (failed) EndComparison(s, n, true, true);
  // The row is taken while CurCmd still names the step that ended.
  const auto outcome =
      session::EndRecord(s, n, failed, failed ? text::kOpFailed : text::kOpSucceeded);
  auto& ch = s.Ch[n];
  ch.Busy = 0;
  ch.GaugeTick = 0;
  ch.CurCmd = session::kCmdIdle;
  auto& gauge = GaugeOf(s, n);
  gauge.Red = failed;
  gauge.Orange = outcome == session::ChannelOutcome::Kind::NotBlank;
  gauge.Position = gauge.Max;
}

void AbandonRawTransfer(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  // Read before the flags are cleared. The raw read belongs to the first channel, so the second
  // neither checks nor resets it. A repeated call finds nothing running and reports nothing.
  const bool running = ch.RawPush || (n == 0 && s.RawRead);
  ch.RawPush = 0;
  if (n == 0) {
    s.RawRead = 0;
    s.RawTimeOut = 0;
    s.RawDeferred = 0;
  }
  if (running) ReportChannelResult(s, n, true);
}

void ReportErrorCode(session::Session& s, int n, uint8_t code) {
  const std::string message = ResultCodeMessage(code);
  // The box returns at once (no nested event loop), so the line follows immediately.
  s.ui.ChannelErrorBox(n, message);
  session::AddChannelLine(s, n, message, session::LineKind::Failure);
}

void ReportChannelError(session::Session& s, int n, uint8_t code) {
  // The code is noted first, while the record is still open; ReportChannelResult closes it.
  session::NoteResult(s, n, code, ResultCodeMessage(code));
  ReportChannelResult(s, n, true);
  ReportErrorCode(s, n, code);
}

}  // namespace nx::link
