/*
 * Turns the operator's clicks and keys into the first packet of a programmer command. A chip
 * operation checks chip, data and channel, lets PrepareOperation copy the boxes into the session,
 * and takes serial numbers where chips are to be written. Then each started channel gets its
 * record opened, its state set and its reply wait armed before the packet is sent. ForEachEligible
 * runs such a start on the connected idle channels, while reads into the buffer use channel 1
 * alone. The options and serial settings in the session are shared by both channels; position,
 * current command and sequence belong to each channel.
 */
#include "app/commands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/claimed_serials.h"
#include "app/commands_texts.h"
#include "base/number_text.h"
#include "base/text_format.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_options.h"
#include "link/channel_ops.h"
#include "link/compare_read.h"
#include "link/packets.h"
#include "link/serial_numbers.h"
#include "link/verify_readback.h"
#include "session/log_lines.h"
#include "session/panels.h"
#include "session/production_record.h"

namespace nx::app {

namespace {

using namespace nx::link;

bool Occupied(const session::Session& s, int n) {
  return session::ChannelWorking(s, n);
}

bool Eligible(const session::Session& s, int n) {
  return s.Ch[n].Connected && !Occupied(s, n);
}

// Not the opposite of Eligible: a channel with no programmer is neither eligible nor busy, and the
// messages depend on telling these two cases apart.
bool BusyThere(const session::Session& s, int n) {
  return s.Ch[n].Connected && Occupied(s, n);
}

std::string Numbered(const char* format, int n) {
  return base::Format(format, n + 1);
}

// Timer1 lapses a count only when it reaches exactly 0, so one armed at 0 or below would
// keep a silent channel busy for good; such a budget gets the standard reply wait.
void Arm(session::Session& s, int n, int64_t ticks, int64_t size_kb) {
  // An erase time of 0, for example, asks for 0 * 5 = 0 ticks and gets kReplyTicks instead.
  const int32_t t = ticks > 0 ? static_cast<int32_t>(ticks) : kReplyTicks;
  StartChannelOp(s, n, t, static_cast<int32_t>(size_kb));
}

bool HaveChip(session::Session& s, const char* message = text::kSelectChip) {
  if (s.ChipSelected) return true;
  s.ui.InfoBox(message);
  return false;
}

bool HaveChipAndData(session::Session& s) {
  if (!HaveChip(s)) return false;
  if (s.DataLoaded) return true;
  s.ui.InfoBox(text::kLoadFile);
  return false;
}

// The box is named in the box and in the log, so the operator knows which to mend.
std::optional<int64_t> NumberIn(session::Session& s, const session::TextBox& box,
                                base::NumberField field, const char* name) {
  // An empty result has already been shown and logged here, so callers only have to stop.
  auto value = base::ParseNumberField(box.Text, field);
  if (!value) {
    const std::string message = base::Format(text::kNotANumberIn, name, box.Text.c_str());
    s.ui.ErrorBox(message);
    session::AddInfoLine(s, message, session::LineKind::Failure);
  }
  return value;
}

int32_t ChipKB(const session::Session& s) {
  return static_cast<int32_t>(s.Chip.ChipSizeKB);
}

// Programming from block 0, in 4 KB blocks or as raw bursts after the bulk start.
void StartWriting(session::Session& s, int n, bool with_range) {
  auto& ch = s.Ch[n];
  if (s.Chip.LargeFlash) {
    Arm(s, n, kReplyTicks, ChipKB(s));
    ch.CurCmd = session::kCmdBulkProgram;
    // Matters for large flash only: the Program command passes true and gets the range start, Auto
    // passes false and gets the plain bulk start.
    if (with_range) {
      SendBulkRangeStart(s, n, kPktBulkProgram);
    } else {
      SendBulkStart(s, n, kPktBulkProgram);
    }
  } else {
    Arm(s, n, kReplyTicks, BlockSpanKB(s.Chip));
    ch.CurCmd = session::kCmdProgramBlock;
    // CurAdr is 0 at this point, because PrepareOperation resets the position of each idle
    // channel; a start without that call would go on from an old position.
    SendProgramBlock(s, n, kPktProgramBlock, static_cast<uint16_t>(ch.CurAdr), 0);
  }
}

void StartAutoOn(session::Session& s, int n) {
  session::BeginRecord(s, n, seams::Operation::Auto);
  auto& ch = s.Ch[n];
  ch.RxCount = 0;
  ch.RawPush = 0;
  // 1 marks the channel as running the Auto sequence; the single commands set it to 0.
  ch.AutoSeq = 1;
  ch.GaugeTick = 0;
  // Tested before the erase box, so for these families Auto begins with the write even when erase
  // is ticked.
  if (s.Chip.ChipFamily >= chips::kFamilyI2c) {
    ch.CurCmd = session::kCmdProgramBlock;
    session::AddInfoLine(s, Numbered(text::kAutoWrite, n));
    Arm(s, n, kReplyTicks, ChipKB(s));
    SendProgramBlock(s, n, kPktProgramBlock, static_cast<uint16_t>(ch.CurAdr), 0);
  } else if (s.Ctl.EnEraseChk.Checked) {
    session::AddInfoLine(s, Numbered(text::kAutoErase, n));
    ch.CurCmd = session::kCmdErase;
    ch.GaugeTick = 1;
    // The budget follows the chip's erase time, so 200 gives 1000 ticks. The product is formed in
    // 64 bits before Arm narrows it.
    Arm(s, n, int64_t{s.Chip.EraseTime} * 5, 0);
    SendChipCommand(s, n, kPktChipCommand, kSubErase);
  } else {
    session::AddInfoLine(s, Numbered(text::kAutoWrite, n));
    StartWriting(s, n, false);
  }
}

// One channel, as the box says: busy, or not there at all.
bool ChannelFree(session::Session& s, int n) {
  if (Eligible(s, n)) return true;
  s.ui.InfoBox(BusyThere(s, n) ? Numbered(session::kChannelBusy, n)
                               : std::string(text::kConnectBox));
  return false;
}

bool ChannelOneFree(session::Session& s) {
  return ChannelFree(s, 0);
}

// Channel 1 before channel 2; true when at least one was started. A channel passed over
// because it is still at work is told as busy.
using Channels = std::array<bool, session::kChannels>;
constexpr Channels kEveryChannel{true, true};

// Calls `start` for each channel that is connected, idle and admitted. The result tells
// NoChannelLog whether anything began, and the screen is refreshed once after both channels.
template <typename Start>
bool ForEachEligible(session::Session& s, Start start, const Channels& admitted = kEveryChannel) {
  bool any = false;
  for (int n = 0; n < session::kChannels; ++n) {
    if (BusyThere(s, n))
      session::AddInfoLine(s, Numbered(session::kChannelBusy, n), session::LineKind::Warning);
    // Eligibility is asked again although `admitted` was built from it: boxes and claims may have
    // come in between, and the channel's state may have changed.
    if (!Eligible(s, n) || !admitted[n]) continue;
    start(n);
    any = true;
  }
  s.ui.Changed();
  return any;
}

// Nothing started and nothing busy: no programmer is there.
void NoChannelLog(session::Session& s, bool any) {
  if (!any && !BusyThere(s, 0) && !BusyThere(s, 1)) {
    session::AddInfoLine(s, text::kConnectLog, session::LineKind::Warning);
  }
}

// Each starting chip takes the buffer as it stands unless serial numbers give it its own;
// none when its number cannot be placed, and then no chip starts. A chip whose number is
// claimed already stays out; the others go on, and the counter moves past their numbers.
std::optional<Channels> NumberChips(session::Session& s) {
  Channels starting{};
  for (int n = 0; n < session::kChannels; ++n) starting[n] = Eligible(s, n);
  if (s.Ctl.ChkBoxPCSN.Checked) {
    const bool claims = ClaimsOn(s) && s.SnOn;
    // Has to come before the numbers are placed, since it may raise the counter they are taken
    // from.
    if (claims && !FollowClaimedCounter(s, true)) return std::nullopt;
    const Channels eligible = starting;
    TakenClaims taken;
    link::AdmitNumber admit;
    if (claims) {
      // Holds references to `s` and to the local `taken`, so it must not be kept beyond this
      // function.
      admit = [&s, &taken](int n, uint32_t number) { return ClaimChipNumber(s, n, number, taken); };
    }
    if (!link::PlaceSerialNumber(s, starting, admit)) return std::nullopt;
    if (claims) {
      // Only the highest started channel's number moves the counter. If channels 1 and 2 took 10
      // and 11 with a step of 1, 11 is used and the counter goes to 12; if channel 2 was refused,
      // channel 1's number is used.
      for (int n = session::kChannels - 1; n >= 0; --n) {
        if (!starting[n]) continue;
        CounterPast(s, s.Ch[n].Serial.Number);
        break;
      }
      TellTaken(s, taken);
      // Stops here when every eligible channel was refused. Going on would start nothing, and
      // NoChannelLog would then tell the operator to connect a programmer that is there.
      if (eligible != Channels{} && starting == Channels{}) return std::nullopt;
    }
    return starting;
  }
  for (int n = 0; n < session::kChannels; ++n) {
    // Drops the number and claim mark of an earlier run, which would otherwise stay attached to
    // the next chip.
    if (starting[n]) s.Ch[n].Serial = {};
  }
  return starting;
}

void StartChipId(session::Session& s, bool gauge_tick, const char* line) {
  if (!HaveChip(s) || !ChannelOneFree(s)) return;
  // Comes after the chip and channel checks, so that a refused click leaves the session's options
  // as they were.
  if (!PrepareOperation(s)) return;
  auto& ch = s.Ch[0];
  session::BeginRecord(s, 0, seams::Operation::ChipId);
  Arm(s, 0, kReplyTicks, 0);
  ch.RxCount = 0;
  ch.GaugeTick = gauge_tick;
  session::AddInfoLine(s, line);
  ch.CurCmd = session::kCmdChipId;
  SendChipCommand(s, 0, kPktChipCommand, kSubChipId);
  s.ui.Changed();
}

// Every chip operation leaves a row: while the record takes none, none starts. The reason
// stays on the channel panels until a command finds the record working again.
bool RecordKept(session::Session& s) {
  std::string why;
  // Without a sink there is no record to keep, and operations run freely.
  if (!s.Rec.Sink || s.Rec.Sink->Keeps(why)) {
    s.Rec.Refusal.clear();
    return true;
  }
  s.Rec.Refusal = why;
  const std::string message = base::Format(text::kRecordRefused, why.c_str());
  session::AddInfoLine(s, message, session::LineKind::Failure);
  s.ui.ErrorBox(message);
  s.ui.Changed();
  return false;
}

}  // namespace

// Must return true before a chip operation starts. It fills the session step by step, so a false
// can leave some fields new and others old; callers must stop then and not send anything built
// from the mixture.
bool PrepareOperation(session::Session& s) {
  if (!RecordKept(s)) return false;
  auto& c = s.Ctl;
  const uint8_t family = s.Chip.ChipFamily;
  if (!chips::TakeChipOptions(s)) return false;
  s.FlashClass = family < chips::kFamilyI2c;
  // A running transfer keeps its position; only idle channels start again from 0.
  for (int n = 0; n < session::kChannels; ++n) {
    if (!Occupied(s, n)) s.Ch[n].CurAdr = 0;
  }
  // Whole-number division drops the rest: 503 is stored as 100. The power-on time below is divided
  // by 10 in the same way.
  s.InsertTime = static_cast<uint16_t>(c.SpinEditIn.Value / 5);
  s.RemoveTime = static_cast<uint16_t>(c.SpinEditOut.Value / 5);
  s.AutoDetect = c.CheckBoxAut.Checked;
  s.PowerOnTime = static_cast<uint8_t>(c.SpinEditPTM.Value / 10);

  // Built from nothing each time, so a cleared box leaves no old bit. Program and verify are
  // stored the other way round, as "no" bits set by a cleared box: with only erase and program
  // ticked the result is kStepErase | kStepNoVerify.
  uint8_t step = 0;
  if (family == chips::kFamilySpd) {
    if (c.CheckBoxWRP.Checked) step = session::kStepWriteProtect;
  } else {
    if (c.EnBlankChk.Checked) step |= session::kStepBlankCheck;
    if (c.EnEraseChk.Checked) step |= session::kStepErase;
    if (!c.EnProgChk.Checked) step |= session::kStepNoProgram;
    if (!c.EnVerifyChk.Checked) step |= session::kStepNoVerify;
    if (c.CheckBoxQE.Checked) step |= session::kStepSetQe;
  }
  s.StepFlags = step;

  // Only the data flash bit is carried over from the old flags; voltage, byte order and the rest
  // come from the boxes and the chip each time.
  uint8_t op = s.OpFlags & session::kOpFlagDataFlash;
  if (c.SNOrderChk.Checked) op |= session::kOpFlagSnBigEndian;
  if (c.RadioGpVolt.ItemIndex == chips::kVoltage50) op |= session::kOpFlag50V;
  if (c.RadioGpVolt.ItemIndex == chips::kVoltage18) op |= session::kOpFlag18V;
  if (s.Chip.PageEraseChip) op |= session::kOpFlagPageErase;
  if (session::Ticked(c.ChkBoxNotBLK)) op |= session::kOpFlagNotBlankError;
  s.OpFlags = op;

  s.SnLength = 4;
  // Read even with serial numbers off, so text in this box that is no number stops every operation
  // that is prepared here.
  const auto gain = NumberIn(s, c.GainEdit, base::NumberField::Unsigned32, text::kGainEditName);
  if (!gain) return false;
  // Keeps the low 16 bits, so 65536 becomes 0 and 65537 becomes 1. Step in claimed_serials.cpp
  // must cut the same way, or the counter check and the run would use different steps.
  s.SnIncrement = static_cast<uint16_t>(*gain & 0xFFFF);
  s.SnOn = c.CheckBoxSN.Checked;
  if (c.CheckBoxSN.Checked) {
    const auto value = NumberIn(s, c.SNEdit, base::NumberField::Unsigned32, text::kSnEditName);
    if (!value) return false;
    s.SnValue = static_cast<uint32_t>(*value);
    const auto address = NumberIn(s, c.AddrEdit, base::NumberField::Signed32, text::kAddrEditName);
    if (!address) return false;
    s.SnAddress = static_cast<int32_t>(*address);
  } else {
    s.SnValue = 0;
    // -1 and not 0 stands for no address, since 0 can be a real place in the data.
    s.SnAddress = -1;
  }

  s.CountLimitOn = c.ChkBoxNumb.Checked;
  s.CountLimit = c.SpinEditNumb.Value;
  s.ClockCode = chips::ClockCodeFor(c.RadioGroupSpd.ItemIndex, family);
  return true;
}

void SpdBtnDownLoadClick(session::Session& s) {
  if (!HaveChipAndData(s) || !PrepareOperation(s)) return;
  s.BurstHalf = 0;
  s.BulkDownload = s.Chip.LargeFlash;
  const uint16_t index = s.Chip.LargeFlash ? 0x0100 : 0x0000;
  Channels starting{};
  for (int n = 0; n < session::kChannels; ++n) starting[n] = Eligible(s, n);
  const Channels eligible = starting;
  // Checked before anything is claimed, so numbers that do not fit leave no claim behind in the
  // record.
  if (!link::DownloadNumbersFit(s, starting)) return;
  const auto claims = ClaimDownload(s, starting);
  // Every eligible unit was refused, so none is started, but the refusals still have to be told.
  // With no eligible channel at all the code goes on, so that ForEachEligible can report a busy
  // one.
  if (eligible != Channels{} && starting == Channels{}) return AfterDownloadClaims(s, claims);
  ForEachEligible(
      s,
      [&](int n) {
        session::BeginRecord(s, n, seams::Operation::Download);
        s.Ch[n].RxCount = 0;
        s.Ch[n].CurCmd = session::kCmdDownloadConfig;
        session::AddInfoLine(s, Numbered(text::kDownloadStart, n));
        Arm(s, n, kReplyTicks, 0);
        SendDownloadConfig(s, n, kPktDownloadConfig, index);
      },
      starting);
  AfterDownloadClaims(s, claims);
}

namespace {

// A chip too large to read back unasked after a failed verify: the operator answers once
// per chip range, before any channel starts.
void AskLargeReadBack(session::Session& s) {
  const uint32_t length = link::ComparedLength(s);
  auto& cmp = s.Cmp;
  if (!s.Ctl.ChkBoxRdBack.Checked || length <= link::kReadBackLimit) return;
  // The answer is kept for the last length asked about. The same length again reuses it; changing
  // to another large length and back asks each time.
  if (cmp.LargeReadBackFor == length) return;
  cmp.LargeReadBackFor = length;
  cmp.LargeReadBack =
      s.ui.Ask(base::Format(text::kAskLargeReadBack, length / 1024, link::ReadBackSeconds(length)));
}

}  // namespace

void SpdBtnAutoPClick(session::Session& s) {
  if (!HaveChipAndData(s) || !PrepareOperation(s)) return;
  // Asked before NumberChips, so that no number is claimed while the question is still open.
  AskLargeReadBack(s);
  const auto starting = NumberChips(s);
  if (!starting) return;
  session::AddDirectLine(s, text::kAutoSeparator);
  NoChannelLog(s, ForEachEligible(
                      s, [&](int n) { StartAutoOn(s, n); }, *starting));
}

namespace {

// Blank check, erase and verify: one chip command, its budget shown on the gauge.
void StartChipStep(session::Session& s, int n, session::CurCmdValue cmd, const char* start_text,
                   int64_t ticks, uint16_t sub) {
  auto& ch = s.Ch[n];
  session::BeginRecord(s, n,
                       cmd == session::kCmdBlankCheck ? seams::Operation::BlankCheck
                       : cmd == session::kCmdErase    ? seams::Operation::Erase
                                                      : seams::Operation::Verify);
  ch.RxCount = 0;
  ch.GaugeTick = 1;
  ch.CurCmd = cmd;
  // Clears the mark an earlier Auto run may have left, so that this step stands alone.
  ch.AutoSeq = 0;
  session::AddInfoLine(s, Numbered(start_text, n));
  Arm(s, n, ticks, 0);
  SendChipCommand(s, n, kPktChipCommand, sub);
}

}  // namespace

void BlankCheck1Click(session::Session& s) {
  if (!HaveChip(s) || !PrepareOperation(s)) return;
  NoChannelLog(s, ForEachEligible(s, [&](int n) {
                 // The budget grows with the chip on top of a fixed 500 ticks: 16384 KB gives 3276
                 // + 500 = 3776.
                 StartChipStep(s, n, session::kCmdBlankCheck, text::kBlankStart,
                               ChipKB(s) / 5 + 500, kSubBlankCheck);
               }));
}

void SpdBtnEraseClick(session::Session& s) {
  if (!HaveChip(s) || !PrepareOperation(s)) return;
  NoChannelLog(s, ForEachEligible(s, [&](int n) {
                 StartChipStep(s, n, session::kCmdErase, text::kEraseStart,
                               int64_t{s.Chip.EraseTime} * 5, kSubErase);
               }));
}

void SpdBtnProgClick(session::Session& s) {
  if (!HaveChipAndData(s) || !PrepareOperation(s)) return;
  // Needs PrepareOperation first, which sets SnOn, SnValue and SnIncrement. No result means that
  // no chip may start, not even on a channel that is free.
  const auto starting = NumberChips(s);
  if (!starting) return;
  NoChannelLog(s, ForEachEligible(
                      s,
                      [&](int n) {
                        session::BeginRecord(s, n, seams::Operation::Program);
                        auto& ch = s.Ch[n];
                        ch.RxCount = 0;
                        ch.RawPush = 0;
                        ch.GaugeTick = 0;
                        ch.AutoSeq = 0;
                        session::AddInfoLine(s, Numbered(text::kProgramStart, n));
                        StartWriting(s, n, true);
                      },
                      *starting));
}

void SpdBtnVerifyClick(session::Session& s) {
  if (!HaveChipAndData(s) || !PrepareOperation(s)) return;
  AskLargeReadBack(s);
  NoChannelLog(s, ForEachEligible(s, [&](int n) {
                 // Verify gets a larger share for each KB than the blank check: 16384 KB gives
                 // 5461 + 500 = 5961 ticks.
                 StartChipStep(s, n, session::kCmdVerify, text::kVerifyStart, ChipKB(s) / 3 + 500,
                               kSubVerify);
               }));
}

namespace {

// A read into the buffer would change the data the other channel is taking.
bool BufferFree(session::Session& s) {
  return !session::RefuseWhileWorking(s) && ChannelOneFree(s);
}

}  // namespace

void SpeedButtonRDClick(session::Session& s) {
  if (!HaveChip(s) || !BufferFree(s)) return;
  const auto& chip = s.Chip;
  int64_t blocks = 0;
  if (chip.ChipFamily == chips::kFamilyDataFlash) {
    s.ReadLen = chip.ChipFullSize;
    // A size of 0 KB still counts as one block, so the read has an extent to show.
    blocks = chip.ChipSizeKB == 0 ? 1 : BlockSpanKB(chip);
  } else if (chip.ChipFamily > chips::kFamilyDataFlash) {
    s.ReadLen = chip.ChipFullSize;
    blocks = chip.ChipSizeKB == 0 ? 1 : chip.ChipFullSize / 1024;
  } else {
    // Closed without OK, the dialog reads nothing; none chosen yet means the whole chip, and
    // a choice made for a larger chip is cut to this one.
    if (!s.ui.ShowModal(seams::Dialog::ReadSize)) return;
    // The choice outlives the command: a ReadLen left from a larger chip would otherwise run past
    // the end of this one.
    if (s.ReadLen == 0 || s.ReadLen > chip.ChipFullSize) s.ReadLen = chip.ChipFullSize;
    // Rounds up to whole KB, so 1500 bytes give 2 and 4096 give 4. The 64-bit sum keeps a length
    // near the 32-bit top from wrapping.
    blocks = (int64_t{s.ReadLen} + 1023) / 1024;
  }
  // The dialog ran the event loop: the channel may have gone meanwhile.
  if (!BufferFree(s)) return;
  // Done after the dialog, so that the position and options are those of the moment the read
  // starts.
  if (!PrepareOperation(s)) return;
  auto& ch = s.Ch[0];
  session::BeginRecord(s, 0, seams::Operation::Read);
  Arm(s, 0, kReplyTicks, blocks);
  ch.GaugeTick = 0;
  session::AddInfoLine(s, text::kReadStart);
  ch.RxCount = 0;
  // Only families below I2C other than data flash use the bulk read, and only with LargeFlash set;
  // the others read block by block even if LargeFlash is set.
  if (chip.ChipFamily < chips::kFamilyI2c && chip.ChipFamily != chips::kFamilyDataFlash &&
      chip.LargeFlash) {
    ch.CurCmd = session::kCmdBulkRead;
    SendBulkRangeStart(s, 0, kPktBulkRead);
  } else {
    ch.CurCmd = session::kCmdReadBlock;
    SendChipCommand(s, 0, kPktReadBlock, static_cast<uint16_t>(ch.CurAdr));
  }
  s.ui.Changed();
}

void CompareChip1Click(session::Session& s, int n) {
  if (n < 0 || n >= session::kChannels) return;
  // Asks for this channel alone, unlike BufferFree, so a comparison can start while the other
  // channel is at work.
  if (!HaveChipAndData(s) || !ChannelFree(s, n)) return;
  // One comparison at a time: its tally is the session's.
  if (s.Cmp.Channel >= 0) {
    s.ui.InfoBox(Numbered(session::kChannelBusy, s.Cmp.Channel));
    return;
  }
  // Comes after the check for a running comparison, so a refused click changes none of the options
  // in use.
  if (!PrepareOperation(s)) return;
  session::AddInfoLine(s, Numbered(text::kCompareStart, n));
  link::StartComparisonRead(s, n, kReplyTicks);
}

void ReadChipIDandStatus1Click(session::Session& s) {
  StartChipId(s, true, text::kChipIdStart);
}

void BtnRdDIDClick(session::Session& s) {
  StartChipId(s, false, text::kDidStart);
}

void AddressWrite1Click(session::Session& s) {
  if (!HaveChip(s, text::kSelectChipEn)) return;
  // Only the connection is checked before the dialog. Whether the channel is at work is judged
  // afterwards, since that can change while the dialog is open.
  if (!s.Ch[0].Connected) {
    session::AddInfoLine(s, text::kConnectEn, session::LineKind::Warning);
    return;
  }
  s.ui.ShowModal(seams::Dialog::AddressWrite);
  // The dialog's own result is not looked at: a length of 0 is what says there is nothing to
  // write.
  if (s.AdrWriteLength == 0) return;
  // A running operation on channel 1 would lose its replies to the write.
  if (!Eligible(s, 0)) {
    session::AddInfoLine(s,
                         BusyThere(s, 0) ? Numbered(session::kChannelBusyEn, 0) : text::kConnectEn,
                         session::LineKind::Warning);
    return;
  }
  // Also resets channel 1's position and can still refuse, so it comes before the channel's state
  // is touched and the record opened.
  if (!PrepareOperation(s)) return;
  auto& ch = s.Ch[0];
  ch.RxCount = 0;
  ch.GaugeTick = 1;
  ch.CurCmd = session::kCmdAddressWrite;
  ch.AutoSeq = 0;
  session::BeginRecord(s, 0, seams::Operation::AddressWrite);
  session::AddInfoLine(s, text::kAddressWriteStart);
  Arm(s, 0, kReplyTicks, 0);
  SendAddressWrite(s);
  s.ui.Changed();
}

void DoOffLineMonitor1Click(session::Session& s) {
  session::AddDirectLine(s, "");
  session::AddInfoLine(s, text::kMonitorStart);
  // Sent without arming a reply wait or opening a record, so this command does not mark a channel
  // as working.
  for (int n = 0; n < session::kChannels; ++n) SendResetPacket(s, n, kPktReset);
  s.ui.Changed();
}

// Runs without PrepareOperation and BeginRecord: the options stay as the last command left them,
// no record row is opened, and a record that refuses rows does not stop it.
void ReadIntMemClick(session::Session& s) {
  if (!HaveChip(s) || !BufferFree(s)) return;
  auto& ch = s.Ch[0];
  session::AddInfoLine(s, text::kStoredImageStart);
  ch.GaugeTick = 0;
  ch.CurCmd = session::kCmdStoredImage;
  // The budget is the standard reply wait, and the size is that of the selected chip, which is why
  // a chip must be chosen first.
  Arm(s, 0, kReplyTicks, ChipKB(s));
  SendMemoryRead(s, kPktMemoryRead, 0);
  s.ui.Changed();
}

// Space and Enter act as a click on Auto while that button is enabled. True means the key was used
// up, even if the command itself then refused to start; other keys, or a disabled button, give
// false.
bool FormKeyPress(session::Session& s, char key) {
  if ((key != ' ' && key != '\r') || !s.Ctl.SpdBtnAutoP.Enabled) return false;
  SpdBtnAutoPClick(s);
  return true;
}

}  // namespace nx::app
