#include "link/verify_readback.h"

#include "base/text_format.h"
#include "chips/chip_catalogue.h"
#include "link/channel_ops.h"
#include "link/compare_read.h"
#include "link/link_texts.h"
#include "link/packets.h"
#include "session/log_lines.h"
#include "session/production_record.h"

namespace nx::link {

bool StartVerifyReadBack(session::Session& s, int n) {
  if (!s.Ctl.ChkBoxRdBack.Checked) return false;
  if (s.Cmp.Channel >= 0) {
    session::AddChannelLine(s, n, base::Format(text::kReadBackOtherChannel, s.Cmp.Channel + 1),
                            session::LineKind::Warning);
    return false;
  }
  const uint32_t length = ComparedLength(s);
  if (length > kReadBackLimit && !(s.Cmp.LargeReadBack && s.Cmp.LargeReadBackFor == length)) {
    session::AddChannelLine(s, n, base::Format(text::kReadBackTooLarge, kReadBackLimit / 1024),
                            session::LineKind::Warning);
    return false;
  }
  // The chip failed whatever the read-back finds; it only adds why.
  session::NoteResult(s, n, kResultChipSum, ResultCodeMessage(kResultChipSum));
  ReportErrorCode(s, n, kResultChipSum);
  session::AddChannelLine(s, n, text::kReadBackStart);
  s.Cmp.ReadBack = true;
  s.Cmp.Status.reset();
  const auto& sn = s.Ch[n].Serial;
  s.Cmp.SerialAt.reset();
  if (session::HoldsOwnSerial(s, n)) {
    s.Cmp.SerialAt = sn.Address;
    s.Cmp.SerialBytes = sn.Bytes;
  }
  // A SPI NOR flash on channel 1 tells its block protection first: the chip-ID read returns
  // the status register. The comparison is the channel's from here on.
  if (n == 0 && s.Chip.ChipFamily < chips::kFamilySpiFlashEnd) {
    s.Cmp.Channel = 0;
    s.Cmp.ReadingStatus = true;
    StartChannelOp(s, 0, kReplyTicks, 0);
    s.Ch[0].RxCount = 0;
    s.Ch[0].CurCmd = session::kCmdChipId;
    SendChipCommand(s, 0, kPktChipCommand, kSubChipId);
    return true;
  }
  StartComparisonRead(s, n, kReplyTicks);
  return true;
}

void VerifyStatusRead(session::Session& s, uint8_t status) {
  s.Cmp.ReadingStatus = false;
  s.Cmp.Status = status;
  StartComparisonRead(s, 0, kReplyTicks);
}

std::string CauseText(const base::VerifyDiagnosis& d) {
  using C = base::VerifyCause;
  switch (d.Cause) {
    case C::None:
      return std::string(text::kCauseNone);
    case C::NotErased:
      return std::string(text::kCauseNotErased);
    case C::NotProgrammed:
      return std::string(text::kCauseNotProgrammed);
    case C::BlocksLeftErased:
      return base::Format(text::kCauseBlocksLeftErased, d.BlocksErased);
    case C::Protected:
      return base::Format(text::kCauseProtected, d.Protection,
                          base::ProtectionBitNames(d.Protection).c_str());
    case C::Mixed:
      return std::string(text::kCauseMixed);
  }
  return std::string(text::kCauseMixed);
}

std::string ShortCauseText(const base::VerifyDiagnosis& d) {
  using C = base::VerifyCause;
  std::string cause;
  switch (d.Cause) {
    case C::None:
      return std::string(text::kShortNone);
    case C::NotErased:
      cause = text::kShortNotErased;
      break;
    case C::NotProgrammed:
      cause = text::kShortNotProgrammed;
      break;
    case C::BlocksLeftErased:
      cause = base::Format(text::kShortBlocksLeftErased, d.BlocksErased);
      break;
    case C::Protected:
      cause = base::Format(text::kShortProtected, base::ProtectionBitNames(d.Protection).c_str());
      break;
    case C::Mixed:
      cause = text::kShortMixed;
      break;
  }
  if (d.First.empty()) return cause;
  return base::Format(text::kShortFirstAddress, cause.c_str(), d.First[0].Address);
}

std::string CountsText(const base::VerifyDiagnosis& d) {
  std::string ranges;
  for (const auto& r : d.First) {
    if (!ranges.empty()) ranges += "，";
    ranges += base::Format(text::kReadBackRange, r.Address, r.Length);
  }
  return base::Format(text::kReadBackCounts, static_cast<unsigned long long>(d.Differing),
                      static_cast<unsigned long long>(d.BitsCleared),
                      static_cast<unsigned long long>(d.BitsSet), ranges.c_str());
}

void EndVerifyReadBack(session::Session& s, int n, bool failed, bool op_ending) {
  std::string message = ResultCodeMessage(kResultChipSum);
  std::optional<base::VerifyDiagnosis> found;
  std::string short_cause;
  if (!failed) {
    const auto& d = s.Cmp.Diagnosis;
    if (d.Differing > 0) session::AddChannelLine(s, n, CountsText(d), session::LineKind::Warning);
    session::AddChannelLine(s, n, CauseText(d), session::LineKind::Failure);
    short_cause = ShortCauseText(d);
    message += short_cause;
    found = d;
  }
  session::NoteResult(s, n, kResultChipSum, message);
  if (!op_ending && s.Rec.Ch[n].Open) ReportChannelResult(s, n, true);
  auto& last = s.Ch[n].Last;
  last.Diagnosis = found;
  if (found && last.Result == session::ChannelOutcome::Kind::Ng) last.Failure = short_cause;
}

}  // namespace nx::link
