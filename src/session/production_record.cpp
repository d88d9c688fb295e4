/*
 * Each channel has one record, opened by BeginRecord, filled by NoteResult and CarryStepBytes, and
 * closed by EndRecord, which counts the chip, keeps the outcome, settles a serial-number claim and
 * writes a row to the sink if there is one. A successful download also leaves a snapshot of its
 * data in the record. RecordOfflineResult later builds its rows from that snapshot, without an
 * open record, because the buffer and the chosen chip may have changed since.
 */
#include "session/production_record.h"

#include <algorithm>
#include <ctime>

#include "base/text_format.h"
#include "session/channel_state.h"
#include "session/log_lines.h"
#include "session/panels.h"

namespace nx::session {

namespace {

constexpr uint8_t kOfflinePass = 0x06;

bool CarriesData(seams::Operation op) {
  return op == seams::Operation::Download || op == seams::Operation::Auto ||
         op == seams::Operation::Program || op == seams::Operation::Verify;
}

bool NumbersChip(seams::Operation op) {
  return op == seams::Operation::Auto || op == seams::Operation::Program ||
         op == seams::Operation::Verify;
}

// Chip data moved by the step now running: the blocks acknowledged so far.
int64_t StepBytes(const Session& s, int n) {
  const auto& ch = s.Ch[n];
  const auto& rec = s.Rec.Ch[n];
  switch (rec.Op) {
    case seams::Operation::Download:
    case seams::Operation::Auto:
    case seams::Operation::Program:
    case seams::Operation::Read:
      break;
    case seams::Operation::AddressWrite:
      return s.AdrWriteLength;
    default:
      return 0;
  }
  switch (ch.CurCmd) {
    case session::kCmdErase:
    case session::kCmdVerify:
    case session::kCmdBlankCheck:
      return 0;
    default:
      break;
  }
  const int64_t bytes = int64_t{ch.CurAdr} * 1024;
  const int64_t cap = rec.Op == seams::Operation::Read ? s.ReadLen : s.Chip.ChipFullSize;
  return cap > 0 ? std::min(bytes, cap) : bytes;
}

seams::ProductionRow Head(Session& s, int n, int64_t now) {
  seams::ProductionRow row;
  row.TimeUtc = UtcIsoTime(now);
  row.Station = s.Rec.Station;
  row.Channel = n + 1;
  row.Port = s.Rec.Ch[n].Port;
  row.Programmer = s.Rec.Ch[n].Programmer;
  row.JobId = s.Rec.JobId;
  row.Lot = s.Rec.Lot;
  row.Operator = s.Rec.Operator;
  return row;
}

DownloadedData CurrentData(const Session& s) {
  DownloadedData data;
  data.Chip = s.Chip.ChipName;
  data.Family = s.Chip.ChipFamily;
  data.Source = s.Rec.DataSource;
  data.Sum = s.Data.ChipAcc16;
  data.Check = s.Data.ChipCrc16;
  return data;
}

// A claimed number stays taken whatever the chip did; its claim tells which. A failed
// chip's number is burnt, never handed out again.
bool SettlesClaim(const Session& s, int n, seams::Operation op) {
  const auto& sn = s.Ch[n].Serial;
  return sn.Claimed && (op == seams::Operation::Auto || op == seams::Operation::Program);
}

// The row settles the claim too, when it arrives: a database away now is told later.
void SettleClaim(Session& s, int n, seams::Operation op, bool failed) {
  auto& sn = s.Ch[n].Serial;
  if (!SettlesClaim(s, n, op) || sn.Settled || !s.Rec.Claims) return;
  // Marked before the call, so the claim is tried once here even if Settle fails; the failure only
  // adds a warning line, and the row still carries the claim's product.
  sn.Settled = true;
  std::string error;
  if (!s.Rec.Claims->Settle(sn.Product, sn.Number, failed ? seams::kClaimNg : seams::kClaimOk,
                            error)) {
    AddInfoLine(s, base::Format(kClaimNotSettled, n + 1, sn.Number, error.c_str()),
                LineKind::Warning);
  }
}

void NoteOutcome(Session& s, int n, ChannelOutcome::Kind kind, std::string_view failure) {
  auto& last = s.Ch[n].Last;
  last.Result = kind;
  last.Failure = kind == ChannelOutcome::Kind::Ng ? std::string(failure) : std::string();
}

// The sums of the data channel n's chip was sent: its own serial number's where it took
// one in place of the buffer's.
DownloadedData ChipData(const Session& s, int n) {
  DownloadedData data = CurrentData(s);
  if (HoldsOwnSerial(s, n)) {
    const auto& sn = s.Ch[n].Serial;
    // The row's sum is 16 bits wide like ChipAcc16, so only the low half is kept: 0x00012345
    // becomes 0x2345.
    data.Sum = sn.Acc32 & 0xFFFF;
    data.Check = sn.Crc16;
  }
  return data;
}

// The number the unit's next chip takes: its place in the range the download gave it.
// None without numbers, and past the end of a limited range.
std::optional<uint32_t> OfflineSerial(const DownloadedData& data) {
  const auto& range = data.Numbering;
  // Cycles counts the chips already reported since the download, and a Count of 0 sets no limit.
  // With First 100, Step 2 and Count 3, cycles 0, 1 and 2 give 100, 102 and 104, and cycle 3 gives
  // none.
  if (!range.On || (range.Count > 0 && data.Cycles >= range.Count)) return std::nullopt;
  return range.First + data.Cycles * range.Step;
}

}  // namespace

std::string UtcIsoTime(int64_t ms_since_epoch) {
  // Seconds are rounded down, also before 1970, so that the milliseconds stay within 0 to 999: -1
  // gives second -1 and 999 ms, where plain division would give second 0 and -1 ms.
  const auto secs = static_cast<time_t>(ms_since_epoch >= 0 ? ms_since_epoch / 1000
                                                            : (ms_since_epoch - 999) / 1000);
  const auto ms = static_cast<int>(ms_since_epoch - int64_t{secs} * 1000);
  tm t{};
  gmtime_r(&secs, &t);
  return base::Format("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, ms);
}

void BeginRecord(Session& s, int n, seams::Operation op) {
  auto& rec = s.Rec.Ch[n];
  // A record still open is closed as a failure first, so the earlier operation gets its own count
  // and row and is not overwritten.
  if (rec.Open) {
    NoteResult(s, n, std::nullopt, kRecordUnfinished);
    EndRecord(s, n, true, kRecordUnfinished);
  }
  rec.Open = true;
  rec.Op = op;
  rec.StartMs = s.platform.UtcMs();
  rec.Code.reset();
  rec.Message.clear();
  rec.Bytes = 0;
}

void NoteResult(Session& s, int n, std::optional<int> code, std::string_view message) {
  auto& rec = s.Rec.Ch[n];
  if (!rec.Open) return;
  rec.Code = code;
  rec.Message = message;
  // EndRecord reads the three states apart: -1 leaves the row without a result code, while a code
  // never noted becomes 0 when the operation succeeded.
  if (!code) rec.Code = -1;  // noted as none, unlike not noted at all
}

// Call this before CurCmd or CurAdr moves on to the next step, or the finished step's bytes are
// lost. EndRecord adds the last step itself, so carrying that one as well would count it twice.
void CarryStepBytes(Session& s, int n) {
  auto& rec = s.Rec.Ch[n];
  if (rec.Open) rec.Bytes += StepBytes(s, n);
}

// Without an open record nothing is counted or written and the result is None, so a second call
// for the same operation does no harm. A message noted earlier takes precedence over the one
// passed in.
ChannelOutcome::Kind EndRecord(Session& s, int n, bool failed, std::string_view message) {
  using Kind = ChannelOutcome::Kind;
  auto& rec = s.Rec.Ch[n];
  if (!rec.Open) return Kind::None;
  // The end of a firmware upgrade: the operation recorded before it never ended.
  if (s.Ch[n].CurCmd == session::kCmdFirmwareBlock && rec.Message != kRecordUnfinished) {
    NoteResult(s, n, std::nullopt, kRecordUnfinished);
    failed = true;
  }
  // Closed before the counting and the row, while Op, Code and Bytes stay readable for the rest of
  // the function.
  rec.Open = false;
  // A chip the operation judges counts once, however the operation ended (an error code, a
  // time-out, a search or the end of the program).
  if (seams::CountsChip(rec.Op)) CountChip(s, n, !failed);
  const bool not_blank =
      !failed && rec.Op == seams::Operation::BlankCheck && rec.Code == seams::kNotBlankCode;
  const Kind kind = failed ? Kind::Ng : not_blank ? Kind::NotBlank : Kind::Ok;
  NoteOutcome(s, n, kind, rec.Message.empty() ? message : std::string_view(rec.Message));
  const auto& sn = s.Ch[n].Serial;
  // A failed chip leaves Last.Serial as it was, so it keeps the number of the last good one.
  if (!failed && NumbersChip(rec.Op) && sn.On) s.Ch[n].Last.Serial = sn.Number;
  if (!failed && rec.Op == seams::Operation::Download) {
    // The snapshot replaces the old one whole, so the cycle count starts afresh and off-line
    // numbering begins again at the first number of the new range.
    rec.Downloaded = CurrentData(s);
    rec.Downloaded.Numbering = rec.Sending;
  }
  if (!failed && rec.Op == seams::Operation::Read) s.Rec.DataSource = kSourceChipRead;
  SettleClaim(s, n, rec.Op, failed);
  // Counting, outcome and claim come before this point because they must happen without a sink
  // too; only the row depends on it.
  if (!s.Rec.Sink) return kind;

  const int64_t now = s.platform.UtcMs();
  seams::ProductionRow row = Head(s, n, now);
  row.Chip = s.Chip.ChipName;
  row.Family = s.Chip.ChipFamily;
  row.Op = rec.Op;
  row.Ok = kind == Kind::Ok;
  if (rec.Code) {
    if (*rec.Code >= 0) row.ResultCode = *rec.Code;
  } else if (!failed) {
    row.ResultCode = 0;
  }
  row.Message = rec.Message.empty() ? std::string(message) : rec.Message;
  if (CarriesData(rec.Op)) {
    // A download sends the buffer's data to the unit, so its row takes the buffer's sums; the
    // other operations use the sums with the chip's own serial number, if it holds one.
    const DownloadedData data =
        rec.Op == seams::Operation::Download ? CurrentData(s) : ChipData(s, n);
    row.DataSource = data.Source;
    row.DataSum = data.Sum;
    row.DataCheck = data.Check;
  }
  const auto& serial = s.Ch[n].Serial;
  if (NumbersChip(rec.Op) && serial.On) row.SerialNumber = serial.Number;
  if (SettlesClaim(s, n, rec.Op)) row.ClaimProduct = serial.Product;
  row.Bytes = rec.Bytes + StepBytes(s, n);
  // A clock set back during the operation would give a negative duration, so it is held at 0.
  row.DurationMs = std::max<int64_t>(0, now - rec.StartMs);
  s.Rec.Sink->Write(row);
  return kind;
}

void EndRawReadRecord(Session& s, bool failed, std::string_view message) {
  auto& rec = s.Rec.Ch[0];
  if (!rec.Open) return;
  // Bytes of the raw stream are counted in RawCount, and have to be added before EndRecord builds
  // the row.
  rec.Bytes += s.RawCount;
  NoteResult(s, 0, failed ? std::nullopt : std::optional<int>(0), message);
  EndRecord(s, 0, failed, message);
}

void CloseOpenRecords(Session& s) {
  for (int n = 0; n < kChannels; ++n) {
    if (!s.Rec.Ch[n].Open) continue;
    // Noting the result first stores the unfinished message, which also keeps EndRecord from
    // treating the record as one cut off by an upgrade.
    NoteResult(s, n, std::nullopt, kRecordUnfinished);
    EndRecord(s, n, true, kRecordUnfinished);
  }
}

void RecordOfflineStart(Session& s, int n) {
  s.Rec.Ch[n].OfflineStartMs = s.platform.UtcMs();
}

void RecordOfflineResult(Session& s, int n, uint8_t result, std::string_view message) {
  auto& rec = s.Rec.Ch[n];
  // Taken before Cycles goes up, since the number belongs to the chip just reported. A failed chip
  // uses up its place as well, and the count advances even without a sink, so later numbers stay
  // in step with the unit.
  const std::optional<uint32_t> serial = OfflineSerial(rec.Downloaded);
  rec.Downloaded.Cycles += 1;
  const int64_t start = rec.OfflineStartMs;
  // The start time serves one result only; a result that arrives without a new start finds -1 and
  // gets a duration of 0.
  rec.OfflineStartMs = -1;
  NoteOutcome(s, n, result != kOfflinePass ? ChannelOutcome::Kind::Ng : ChannelOutcome::Kind::Ok,
              message);
  if (!s.Rec.Sink) return;
  const int64_t now = s.platform.UtcMs();
  seams::ProductionRow row = Head(s, n, now);
  const auto& data = rec.Downloaded;
  row.Chip = data.Chip;
  row.Family = data.Family;
  row.Op = seams::Operation::OfflineResult;
  row.Ok = result == kOfflinePass;
  row.ResultCode = result;
  row.Message = message;
  row.DataSource = data.Source;
  row.DataSum = data.Sum;
  row.DataCheck = data.Check;
  row.DurationMs = start >= 0 ? std::max<int64_t>(0, now - start) : 0;
  row.Offline = true;
  row.SerialNumber = serial;
  s.Rec.Sink->Write(row);
}

}  // namespace nx::session
