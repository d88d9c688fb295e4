#include "support/chains.h"

#include <cstdio>
#include <string>

#include "app/log_lines.h"
#include "link/channel_ops.h"
#include "link/codec.h"
#include "link/packets.h"

namespace nxtest {

namespace {

using namespace nx::link;

bool Eligible(const app::Session& s, int n) {
  return s.Ch[n].Connected == 1 && s.Ch[n].Busy == 0;
}

void Log(app::Session& s, const char* format, int n) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, n + 1);
  app::AddInfoLine(s, buf);
}

}  // namespace

void ChooseChip(app::Session& s, uint8_t family, uint32_t size, uint8_t code) {
  auto& c = s.Chip;
  c.ChipFamily = family;
  c.ChipCode = code;
  c.ChipSize = size;
  c.ChipFullSize = size;
  c.ChipSizeKB = size >= 1024 ? size / 1024 : 0;
  c.ChipName = "TEST-CHIP";
  c.EraseTime = 40;
  c.PageSize = 256;
  c.DevAddress = 0xA0;
  c.LargeFlash = family < 160 && c.ChipSizeKB >= 1024;
  s.ChipSelected = 1;
  s.DataLoaded = 0;
  s.Data.ChipStartAdr = 0;
  s.Data.ChipEndAdr = size - 1;
  for (auto& ch : s.Ch) ch.EndAdr = c.ChipSizeKB == 0 ? 1 : c.ChipSizeKB;
}

void PrepareDefaults(app::Session& s) {
  const uint8_t family = s.Chip.ChipFamily;
  s.EepromProtect = family == 176 ? s.Chip.ProtectByte : 0;
  s.FlashClass = family < 160 ? 1 : 0;
  for (auto& ch : s.Ch) ch.CurAdr = 0;
  s.InsertTime = static_cast<uint16_t>(s.Ctl.SpinEditIn.Value / 5);
  s.RemoveTime = static_cast<uint16_t>(s.Ctl.SpinEditOut.Value / 5);
  s.AutoDetect = 0;
  s.PowerOnTime = static_cast<uint8_t>(s.Ctl.SpinEditPTM.Value / 10);
  s.StepFlags = 0;
  if (family != 208 && s.Ctl.EnEraseChk.Checked) s.StepFlags |= 0x01;
  s.OpFlags = static_cast<uint8_t>((s.OpFlags & 0x20) | (s.Chip.PageEraseChip ? 0x80 : 0));
  s.SnLength = 4;
  s.SnIncrement = 1;
  s.SnOn = 0;
  s.SnValue = 0;
  s.SnAddress = -1;
  s.CountLimitOn = 0;
  s.CountLimit = 0;
  s.ClockCode = family >= 208 ? 200 : 5;
}

void SumChipRange(app::Session& s) {
  auto range = s.Data.DataBuf.View(0, s.Chip.ChipSize);
  s.Data.ChipAcc32 = ByteSum32(range, 0, range.size() - 1);
  s.Data.ChipAcc16 = static_cast<uint16_t>(s.Data.ChipAcc32 & 0xFFFF);
  s.Data.ChipCrc16 = FrameCheck16(range, 0, range.size() - 1);
}

void LoadPattern(app::Session& s, uint32_t size, uint32_t seed) {
  uint32_t x = seed * 2654435761u + 1;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<uint8_t>(x >> 7);
  };
  for (uint32_t a = 0; a < size; ++a) s.Data.DataBuf.Set(a, next());
  if (s.Chip.ChipFamily == 32) {
    for (uint32_t a = 0; a < size / 32; ++a) s.Data.DataBuf.Set(kSpareArea + a, next());
  }
  s.DataLoaded = 1;
  SumChipRange(s);
}

bool StartDownload(app::Session& s, int n) {
  if (!Eligible(s, n)) return false;
  s.BurstHalf = 0;
  s.BulkDownload = s.Chip.LargeFlash ? 1 : 0;
  auto& ch = s.Ch[n];
  ch.RxCount = 0;
  ch.CurCmd = kCmdDownloadConfig;
  Log(s, "编程器 %d ：下载数据......", n);
  StartChannelOp(s, n, 500, 0);
  SendDownloadConfig(s, n, kPktDownloadConfig, s.Chip.LargeFlash ? 0x0100 : 0x0000);
  return true;
}

bool StartAuto(app::Session& s, int n) {
  if (!Eligible(s, n)) return false;
  auto& ch = s.Ch[n];
  const auto kb = static_cast<int32_t>(s.Chip.ChipSizeKB);
  ch.RxCount = 0;
  ch.RawPush = 0;
  ch.AutoSeq = 1;
  ch.GaugeTick = 0;
  if (s.Chip.ChipFamily >= 160) {
    ch.CurCmd = kCmdProgramBlock;
    StartChannelOp(s, n, 500, kb);
    SendProgramBlock(s, n, kPktProgramBlock, static_cast<uint16_t>(ch.CurAdr), 0);
  } else if (s.Ctl.EnEraseChk.Checked) {
    ch.CurCmd = kCmdErase;
    ch.GaugeTick = 1;
    StartChannelOp(s, n, s.Chip.EraseTime * 5, 0);
    SendChipCommand(s, n, kPktChipCommand, kSubErase);
  } else {
    StartChannelOp(s, n, 500, kb);
    if (s.Chip.LargeFlash) {
      ch.CurCmd = kCmdBulkProgram;
      SendBulkStart(s, n, kPktBulkProgram);
    } else {
      ch.CurCmd = kCmdProgramBlock;
      SendProgramBlock(s, n, kPktProgramBlock, 0, 0);
    }
  }
  return true;
}

bool StartBlankCheck(app::Session& s, int n) {
  if (!Eligible(s, n)) return false;
  auto& ch = s.Ch[n];
  ch.RxCount = 0;
  ch.GaugeTick = 1;
  ch.CurCmd = kCmdBlankCheck;
  ch.AutoSeq = 0;
  StartChannelOp(s, n, static_cast<int32_t>(s.Chip.ChipSizeKB / 5 + 500), 0);
  SendChipCommand(s, n, kPktChipCommand, kSubBlankCheck);
  return true;
}

bool StartErase(app::Session& s, int n) {
  if (!Eligible(s, n)) return false;
  auto& ch = s.Ch[n];
  ch.RxCount = 0;
  ch.CurCmd = kCmdErase;
  ch.GaugeTick = 1;
  ch.AutoSeq = 0;
  StartChannelOp(s, n, s.Chip.EraseTime * 5, 0);
  SendChipCommand(s, n, kPktChipCommand, kSubErase);
  return true;
}

bool StartProgram(app::Session& s, int n) {
  if (!Eligible(s, n)) return false;
  auto& ch = s.Ch[n];
  ch.RxCount = 0;
  ch.RawPush = 0;
  ch.GaugeTick = 0;
  ch.AutoSeq = 0;
  StartChannelOp(s, n, 500, static_cast<int32_t>(s.Chip.ChipSizeKB));
  if (s.Chip.LargeFlash) {
    ch.CurCmd = kCmdBulkProgram;
    SendBulkRangeStart(s, n, kPktBulkProgram);
  } else {
    ch.CurCmd = kCmdProgramBlock;
    SendProgramBlock(s, n, kPktProgramBlock, 0, 0);
  }
  return true;
}

bool StartVerify(app::Session& s, int n) {
  if (!Eligible(s, n)) return false;
  auto& ch = s.Ch[n];
  ch.GaugeTick = 1;
  ch.RxCount = 0;
  ch.CurCmd = kCmdVerify;
  ch.AutoSeq = 0;
  StartChannelOp(s, n, static_cast<int32_t>(s.Chip.ChipSizeKB / 3 + 500), 0);
  SendChipCommand(s, n, kPktChipCommand, kSubVerify);
  return true;
}

bool StartRead(app::Session& s) {
  if (!Eligible(s, 0)) return false;
  const auto& c = s.Chip;
  uint32_t blocks = 0;
  if (c.ChipFamily >= 32) {
    s.ReadLen = c.ChipFullSize;
    blocks = c.ChipSizeKB == 0 ? 1 : c.ChipFullSize / 1024;
  } else {
    blocks = (s.ReadLen + 1023) / 1024;
  }
  auto& ch = s.Ch[0];
  StartChannelOp(s, 0, 500, static_cast<int32_t>(blocks));
  ch.GaugeTick = 0;
  ch.RxCount = 0;
  if (c.ChipFamily < 160 && c.ChipFamily != 32 && c.LargeFlash) {
    ch.CurCmd = kCmdBulkRead;
    SendBulkRangeStart(s, 0, kPktBulkRead);
  } else {
    ch.CurCmd = kCmdReadBlock;
    SendChipCommand(s, 0, kPktReadBlock, static_cast<uint16_t>(ch.CurAdr));
  }
  return true;
}

bool StartStoredImageRead(app::Session& s) {
  if (!Eligible(s, 0)) return false;
  auto& ch = s.Ch[0];
  ch.GaugeTick = 0;
  ch.CurCmd = kCmdStoredImage;
  StartChannelOp(s, 0, 500, static_cast<int32_t>(s.Chip.ChipSizeKB));
  SendMemoryRead(s, kPktMemoryRead, 0);
  return true;
}

bool StartChipId(app::Session& s) {
  if (!Eligible(s, 0)) return false;
  auto& ch = s.Ch[0];
  StartChannelOp(s, 0, 500, 0);
  ch.RxCount = 0;
  ch.GaugeTick = 1;
  ch.CurCmd = kCmdChipId;
  SendChipCommand(s, 0, kPktChipCommand, kSubChipId);
  return true;
}

bool StartAddressWrite(app::Session& s, uint16_t address, const std::vector<uint8_t>& bytes) {
  if (s.Ch[0].Connected != 1 || bytes.empty()) return false;
  s.AdrWriteAddress = address;
  s.AdrWriteLength = static_cast<uint16_t>(bytes.size());
  s.AdrWriteData = bytes;
  auto& ch = s.Ch[0];
  ch.RxCount = 0;
  ch.GaugeTick = 1;
  ch.CurCmd = kCmdAddressWrite;
  ch.AutoSeq = 0;
  StartChannelOp(s, 0, 500, 0);
  SendAddressWrite(s);
  return true;
}

}  // namespace nxtest
