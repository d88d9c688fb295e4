#include "app/commands.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "app/commands_texts.h"
#include "app/serial_numbers.h"
#include "base/log_lines.h"
#include "base/number_text.h"
#include "base/production_record.h"
#include "chips/chip_options.h"
#include "data/text_format.h"
#include "link/channel_ops.h"
#include "link/packets.h"

namespace nx::app {

namespace {

using namespace nx::link;

// A channel pushing raw bursts or receiving a raw stream is as busy as one awaiting a
// reply: a new operation there would restart the transfer or have its replies taken
// for chip data.
bool Occupied(const Session& s, int n) {
  const auto& ch = s.Ch[n];
  return ch.Busy != 0 || ch.RawPush != 0 || (n == 0 && s.RawRead != 0);
}

bool Eligible(const Session& s, int n) {
  return s.Ch[n].Connected == 1 && !Occupied(s, n);
}

bool BusyThere(const Session& s, int n) {
  return s.Ch[n].Connected == 1 && Occupied(s, n);
}

std::string Numbered(const char* format, int n) {
  char buf[160];
  std::snprintf(buf, sizeof buf, format, n + 1);
  return buf;
}

// Timer1 lapses a count only when it reaches exactly 0, so one armed at 0 or below would
// keep a silent channel busy for good; such a budget gets the standard reply wait.
void Arm(Session& s, int n, int64_t ticks, int64_t size_kb) {
  const int32_t t = ticks > 0 ? static_cast<int32_t>(ticks) : kReplyTicks;
  StartChannelOp(s, n, t, static_cast<int32_t>(size_kb));
}

bool HaveChip(Session& s, const char* message = text::kSelectChip) {
  if (s.ChipSelected != 0) return true;
  s.ui.InfoBox(message);
  return false;
}

bool HaveChipAndData(Session& s) {
  if (!HaveChip(s)) return false;
  if (s.DataLoaded != 0) return true;
  s.ui.InfoBox(text::kLoadFile);
  return false;
}

// The box is named in the box and in the log, so the operator knows which to mend.
std::optional<int64_t> NumberIn(Session& s, const TextBox& box, NumberField field,
                                const char* name) {
  auto value = ParseNumberField(box.Text, field);
  if (!value) {
    const std::string message = data::Format(text::kNotANumberIn, name, box.Text.c_str());
    s.ui.ErrorBox(message);
    AddInfoLine(s, message, LineKind::Failure);
  }
  return value;
}

int32_t ChipKB(const Session& s) {
  return static_cast<int32_t>(s.Chip.ChipSizeKB);
}

// Programming from block 0, in 4 KB blocks or as raw bursts after the bulk start.
void StartWriting(Session& s, int n, bool with_range) {
  auto& ch = s.Ch[n];
  if (s.Chip.LargeFlash) {
    Arm(s, n, kReplyTicks, ChipKB(s));
    ch.CurCmd = kCmdBulkProgram;
    if (with_range) {
      SendBulkRangeStart(s, n, kPktBulkProgram);
    } else {
      SendBulkStart(s, n, kPktBulkProgram);
    }
  } else {
    Arm(s, n, kReplyTicks, BlockSpanKB(s.Chip));
    ch.CurCmd = kCmdProgramBlock;
    SendProgramBlock(s, n, kPktProgramBlock, static_cast<uint16_t>(ch.CurAdr), 0);
  }
}

void StartAutoOn(Session& s, int n) {
  BeginRecord(s, n, Operation::Auto);
  auto& ch = s.Ch[n];
  ch.RxCount = 0;
  ch.RawPush = 0;
  ch.AutoSeq = 1;
  ch.GaugeTick = 0;
  if (s.Chip.ChipFamily >= 160) {
    ch.CurCmd = kCmdProgramBlock;
    AddInfoLine(s, Numbered(text::kAutoWrite, n));
    Arm(s, n, kReplyTicks, ChipKB(s));
    SendProgramBlock(s, n, kPktProgramBlock, static_cast<uint16_t>(ch.CurAdr), 0);
  } else if (s.Ctl.EnEraseChk.Checked) {
    AddInfoLine(s, Numbered(text::kAutoErase, n));
    ch.CurCmd = kCmdErase;
    ch.GaugeTick = 1;
    Arm(s, n, int64_t{s.Chip.EraseTime} * 5, 0);
    SendChipCommand(s, n, kPktChipCommand, kSubErase);
  } else {
    AddInfoLine(s, Numbered(text::kAutoWrite, n));
    StartWriting(s, n, false);
  }
}

// Channel 1 only, as the box says: busy, or not there at all.
bool ChannelOneFree(Session& s) {
  if (Eligible(s, 0)) return true;
  s.ui.InfoBox(BusyThere(s, 0) ? Numbered(text::kChannelBusy, 0) : text::kConnectBox);
  return false;
}

// Channel 1 before channel 2; true when at least one was started. A channel passed over
// because it is still at work is told as busy.
template <typename Start>
bool ForEachEligible(Session& s, Start start) {
  bool any = false;
  for (int n = 0; n < kChannels; ++n) {
    if (BusyThere(s, n)) AddInfoLine(s, Numbered(text::kChannelBusy, n), LineKind::Warning);
    if (!Eligible(s, n)) continue;
    start(n);
    any = true;
  }
  s.ui.Changed();
  return any;
}

// Nothing started and nothing busy: no programmer is there.
void NoChannelLog(Session& s, bool any) {
  if (!any && !BusyThere(s, 0) && !BusyThere(s, 1)) {
    AddInfoLine(s, text::kConnectLog, LineKind::Warning);
  }
}

// Each starting chip takes the buffer as it stands unless serial numbers give it its own.
void NumberChips(Session& s) {
  std::array<bool, kChannels> starting{};
  for (int n = 0; n < kChannels; ++n) {
    starting[n] = Eligible(s, n);
    if (starting[n]) s.Ch[n].Serial = {};
  }
  if (s.Ctl.ChkBoxPCSN.Checked) PlaceSerialNumber(s, starting);
}

void StartChipId(Session& s, uint8_t gauge_tick, const char* line) {
  if (!HaveChip(s) || !ChannelOneFree(s)) return;
  if (!PrepareOperation(s)) return;
  auto& ch = s.Ch[0];
  BeginRecord(s, 0, Operation::ChipId);
  Arm(s, 0, kReplyTicks, 0);
  ch.RxCount = 0;
  ch.GaugeTick = gauge_tick;
  AddInfoLine(s, line);
  ch.CurCmd = kCmdChipId;
  SendChipCommand(s, 0, kPktChipCommand, kSubChipId);
  s.ui.Changed();
}

}  // namespace

bool PrepareOperation(Session& s) {
  auto& c = s.Ctl;
  const uint8_t family = s.Chip.ChipFamily;
  if (!chips::TakeChipOptions(s)) return false;
  s.FlashClass = family < 160 ? 1 : 0;
  // A running transfer keeps its position; only idle channels start again from 0.
  for (int n = 0; n < kChannels; ++n) {
    if (!Occupied(s, n)) s.Ch[n].CurAdr = 0;
  }
  s.InsertTime = static_cast<uint16_t>(c.SpinEditIn.Value / 5);
  s.RemoveTime = static_cast<uint16_t>(c.SpinEditOut.Value / 5);
  s.AutoDetect = c.CheckBoxAut.Checked ? 15 : 0;
  s.PowerOnTime = static_cast<uint8_t>(c.SpinEditPTM.Value / 10);

  uint8_t step = 0;
  if (family == 208) {
    if (c.CheckBoxWRP.Checked) step = 0x80;
  } else {
    if (c.EnBlankChk.Checked) step |= 0x02;
    if (c.EnEraseChk.Checked) step |= 0x01;
    if (!c.EnProgChk.Checked) step |= 0x04 | 0x80;
    if (!c.EnVerifyChk.Checked) step |= 0x08;
    if (c.CheckBoxQE.Checked) step |= 0x10;
  }
  s.StepFlags = step;

  uint8_t op = s.OpFlags & chips::kOpFlagDataFlash;
  if (c.SNOrderChk.Checked) op |= 0x10;
  if (c.RadioGpVolt.ItemIndex == chips::kVoltage50) op |= chips::kOpFlag50V;
  if (c.RadioGpVolt.ItemIndex == chips::kVoltage18) op |= chips::kOpFlag18V;
  if (s.Chip.PageEraseChip) op |= 0x80;
  if (Ticked(c.ChkBoxNotBLK)) op |= 0x40;
  s.OpFlags = op;

  s.SnLength = 4;
  const auto gain = NumberIn(s, c.GainEdit, NumberField::Unsigned32, text::kGainEditName);
  if (!gain) return false;
  s.SnIncrement = static_cast<uint16_t>(*gain & 0xFFFF);
  s.SnOn = c.CheckBoxSN.Checked ? 15 : 0;
  if (c.CheckBoxSN.Checked) {
    const auto value = NumberIn(s, c.SNEdit, NumberField::Unsigned32, text::kSnEditName);
    if (!value) return false;
    s.SnValue = static_cast<uint32_t>(*value);
    const auto address = NumberIn(s, c.AddrEdit, NumberField::Signed32, text::kAddrEditName);
    if (!address) return false;
    s.SnAddress = static_cast<int32_t>(*address);
  } else {
    s.SnValue = 0;
    s.SnAddress = -1;
  }

  s.CountLimitOn = c.ChkBoxNumb.Checked ? 15 : 0;
  s.CountLimit = c.SpinEditNumb.Value;
  s.ClockCode = chips::ClockCodeFor(c.RadioGroupSpd.ItemIndex, family);
  return true;
}

void SpdBtnDownLoadClick(Session& s) {
  if (!HaveChipAndData(s) || !PrepareOperation(s)) return;
  s.BurstHalf = 0;
  s.BulkDownload = s.Chip.LargeFlash ? 1 : 0;
  const uint16_t index = s.Chip.LargeFlash ? 0x0100 : 0x0000;
  ForEachEligible(s, [&](int n) {
    BeginRecord(s, n, Operation::Download);
    s.Ch[n].RxCount = 0;
    s.Ch[n].CurCmd = kCmdDownloadConfig;
    AddInfoLine(s, Numbered(text::kDownloadStart, n));
    Arm(s, n, kReplyTicks, 0);
    SendDownloadConfig(s, n, kPktDownloadConfig, index);
  });
}

void SpdBtnAutoPClick(Session& s) {
  if (!HaveChipAndData(s) || !PrepareOperation(s)) return;
  NumberChips(s);
  AddDirectLine(s, text::kAutoSeparator);
  NoChannelLog(s, ForEachEligible(s, [&](int n) { StartAutoOn(s, n); }));
}

namespace {

// Blank check, erase and verify: one chip command, its budget shown on the gauge.
void StartChipStep(Session& s, int n, uint8_t cmd, const char* start_text, int64_t ticks,
                   uint16_t sub) {
  auto& ch = s.Ch[n];
  BeginRecord(s, n,
              cmd == kCmdBlankCheck ? Operation::BlankCheck
              : cmd == kCmdErase    ? Operation::Erase
                                    : Operation::Verify);
  ch.RxCount = 0;
  ch.GaugeTick = 1;
  ch.CurCmd = cmd;
  ch.AutoSeq = 0;
  AddInfoLine(s, Numbered(start_text, n));
  Arm(s, n, ticks, 0);
  SendChipCommand(s, n, kPktChipCommand, sub);
}

}  // namespace

void BlankCheck1Click(Session& s) {
  if (!HaveChip(s) || !PrepareOperation(s)) return;
  NoChannelLog(s, ForEachEligible(s, [&](int n) {
                 StartChipStep(s, n, kCmdBlankCheck, text::kBlankStart, ChipKB(s) / 5 + 500,
                               kSubBlankCheck);
               }));
}

void SpdBtnEraseClick(Session& s) {
  if (!HaveChip(s) || !PrepareOperation(s)) return;
  NoChannelLog(s, ForEachEligible(s, [&](int n) {
                 StartChipStep(s, n, kCmdErase, text::kEraseStart, int64_t{s.Chip.EraseTime} * 5,
                               kSubErase);
               }));
}

void SpdBtnProgClick(Session& s) {
  if (!HaveChipAndData(s) || !PrepareOperation(s)) return;
  NumberChips(s);
  NoChannelLog(s, ForEachEligible(s, [&](int n) {
                 BeginRecord(s, n, Operation::Program);
                 auto& ch = s.Ch[n];
                 ch.RxCount = 0;
                 ch.RawPush = 0;
                 ch.GaugeTick = 0;
                 ch.AutoSeq = 0;
                 AddInfoLine(s, Numbered(text::kProgramStart, n));
                 StartWriting(s, n, true);
               }));
}

void SpdBtnVerifyClick(Session& s) {
  if (!HaveChipAndData(s) || !PrepareOperation(s)) return;
  NoChannelLog(s, ForEachEligible(s, [&](int n) {
                 StartChipStep(s, n, kCmdVerify, text::kVerifyStart, ChipKB(s) / 3 + 500,
                               kSubVerify);
               }));
}

void SpeedButtonRDClick(Session& s) {
  if (!HaveChip(s) || !ChannelOneFree(s)) return;
  const auto& chip = s.Chip;
  int64_t blocks = 0;
  if (chip.ChipFamily == 32) {
    s.ReadLen = chip.ChipFullSize;
    blocks = chip.ChipSizeKB == 0 ? 1 : BlockSpanKB(chip);
  } else if (chip.ChipFamily > 32) {
    s.ReadLen = chip.ChipFullSize;
    blocks = chip.ChipSizeKB == 0 ? 1 : chip.ChipFullSize / 1024;
  } else {
    // Closed without OK, the dialog leaves the earlier choice, which the read then uses;
    // none yet means the whole chip, and a choice made for a larger chip is cut to this one.
    s.ui.ShowModal(Dialog::ReadSize);
    if (s.ReadLen == 0 || s.ReadLen > chip.ChipFullSize) s.ReadLen = chip.ChipFullSize;
    blocks = (int64_t{s.ReadLen} + 1023) / 1024;
  }
  // The dialog ran the event loop: the channel may have gone meanwhile.
  if (!ChannelOneFree(s)) return;
  if (!PrepareOperation(s)) return;
  auto& ch = s.Ch[0];
  BeginRecord(s, 0, Operation::Read);
  Arm(s, 0, kReplyTicks, blocks);
  ch.GaugeTick = 0;
  AddInfoLine(s, text::kReadStart);
  ch.RxCount = 0;
  if (chip.ChipFamily < 160 && chip.ChipFamily != 32 && chip.LargeFlash) {
    ch.CurCmd = kCmdBulkRead;
    SendBulkRangeStart(s, 0, kPktBulkRead);
  } else {
    ch.CurCmd = kCmdReadBlock;
    SendChipCommand(s, 0, kPktReadBlock, static_cast<uint16_t>(ch.CurAdr));
  }
  s.ui.Changed();
}

void ReadChipIDandStatus1Click(Session& s) {
  StartChipId(s, 1, text::kChipIdStart);
}

void BtnRdDIDClick(Session& s) {
  StartChipId(s, 0, text::kDidStart);
}

void AddressWrite1Click(Session& s) {
  if (!HaveChip(s, text::kSelectChipEn)) return;
  if (s.Ch[0].Connected != 1) {
    AddInfoLine(s, text::kConnectEn, LineKind::Warning);
    return;
  }
  s.ui.ShowModal(Dialog::AddressWrite);
  if (s.AdrWriteLength == 0) return;
  // A running operation on channel 1 would lose its replies to the write.
  if (!Eligible(s, 0)) {
    AddInfoLine(s, BusyThere(s, 0) ? Numbered(text::kChannelBusyEn, 0) : text::kConnectEn,
                LineKind::Warning);
    return;
  }
  if (!PrepareOperation(s)) return;
  auto& ch = s.Ch[0];
  ch.RxCount = 0;
  ch.GaugeTick = 1;
  ch.CurCmd = kCmdAddressWrite;
  ch.AutoSeq = 0;
  BeginRecord(s, 0, Operation::AddressWrite);
  AddInfoLine(s, text::kAddressWriteStart);
  Arm(s, 0, kReplyTicks, 0);
  SendAddressWrite(s);
  s.ui.Changed();
}

void DoOffLineMonitor1Click(Session& s) {
  AddDirectLine(s, "");
  AddInfoLine(s, text::kMonitorStart);
  for (int n = 0; n < kChannels; ++n) SendResetPacket(s, n, kPktReset);
  s.ui.Changed();
}

void ReadIntMemClick(Session& s) {
  if (!HaveChip(s) || !ChannelOneFree(s)) return;
  auto& ch = s.Ch[0];
  AddInfoLine(s, text::kStoredImageStart);
  ch.GaugeTick = 0;
  ch.CurCmd = kCmdStoredImage;
  Arm(s, 0, kReplyTicks, ChipKB(s));
  SendMemoryRead(s, kPktMemoryRead, 0);
  s.ui.Changed();
}

bool FormKeyPress(Session& s, char key) {
  if ((key != ' ' && key != '\r') || !s.Ctl.SpdBtnAutoP.Enabled) return false;
  SpdBtnAutoPClick(s);
  return true;
}

}  // namespace nx::app
