#include "link/reply_handlers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>

#include "base/text_format.h"
#include "chips/chip_catalogue.h"
#include "data/buffer_compare.h"
#include "data/data_summary.h"
#include "link/channel_ops.h"
#include "link/compare_read.h"
#include "link/link_texts.h"
#include "link/packets.h"
#include "link/receive_path.h"
#include "link/reply_routes.h"
#include "link/serial_numbers.h"
#include "link/verify_readback.h"
#include "session/log_lines.h"
#include "session/panels.h"
#include "session/production_record.h"

namespace nx::link {

namespace {

const uint8_t* Payload(session::Session& s, int n) {
  return s.Ch[n].PktBuf.data() + kHeaderLen;
}

// The payload bytes the reply really carries: its length field, bounded by what arrived.
size_t PayloadLen(const session::ChannelState& ch) {
  // A shorter packet would make the subtraction below wrap to a huge bound, and the declared
  // length would go unchecked.
  if (ch.PktLen < kHeaderLen + 2) return 0;
  const size_t declared = ch.PktBuf[6] | (ch.PktBuf[7] << 8);
  return std::min<size_t>(declared, ch.PktLen - kHeaderLen - 2);
}

// A reply too short for the data it must carry ends the operation rather than letting
// stale buffer bytes pass for chip data.
bool Carries(session::Session& s, int n, size_t need, uint8_t code) {
  // On false the error is already reported, so callers just return.
  if (PayloadLen(s.Ch[n]) >= need) return true;
  ReportChannelError(s, n, code);
  return false;
}

uint32_t Get32(const uint8_t* p) {
  // The top byte is made unsigned first; as an int, 0x80 or more would shift into the sign bit.
  // Bytes 78 56 34 12 give 0x12345678.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void SetGauge(session::Session& s, int n, int position) {
  GaugeOf(s, n).Position = position;
  s.ui.Changed();
}

void FillGauge(session::Session& s, int n) {
  auto& gauge = GaugeOf(s, n);
  SetGauge(s, n, gauge.Max);
}

void StartVerification(session::Session& s, int n) {
  session::CarryStepBytes(s, n);
  // Set before the command goes out, so that its reply reaches VerifyDone.
  s.Ch[n].CurCmd = session::kCmdVerify;
  session::AddChannelLine(s, n, text::kProgramDoneVerifyNext);
  // The third argument grows with the chip: 4096 KB gives 1365 + 500 = 1865.
  StartChannelOp(s, n, static_cast<int32_t>(s.Chip.ChipSizeKB / 3 + 500), 0);
  SendChipCommand(s, n, kPktChipCommand, kSubVerify);
}

}  // namespace

void DispatchReply(session::Session& s, int n, uint8_t r) {
  const bool first = n == 0;
  switch (s.Ch[n].CurCmd) {
    case session::kCmdDownloadConfig:
      return DownloadConfigDone(s, n);
    case session::kCmdDownloadBlock:
      return DownloadBlockDone(s, n);
    case session::kCmdBulkDownload:
      return BulkDownloadStep(s, n);
    case session::kCmdBlankCheck:
      // The one handler that gets r, because "not blank" is an answer here and not a failed step.
      return BlankCheckDone(s, n, r);
    case session::kCmdErase:
      return EraseDone(s, n);
    case session::kCmdProgramBlock:
      return ProgramBlockDone(s, n);
    case session::kCmdBulkProgram:
      return BulkProgramStarted(s, n);
    case session::kCmdVerify:
      return VerifyDone(s, n);
    case session::kCmdFirmwareBlock:
      return ContinueFirmwareUpgrade(s, n);
    case session::kCmdReadBlock:
      // Handlers without a channel argument work on Ch[0], so the same reply on the other channel
      // is dropped.
      if (first) ReadBlockDone(s);
      return;
    case session::kCmdCompareBlock:
      return CompareBlockDone(s, n);
    case session::kCmdBulkRead:
      if (first) BulkReadStarted(s);
      return;
    case session::kCmdStoredImage:
      if (first) StoredImageBlock(s);
      return;
    case session::kCmdAddressWrite:
      if (first) AddressWriteDone(s);
      return;
    case session::kCmdChipId:
      if (first) ChipIdDone(s);
      return;
    default:
      return;
  }
}

void DownloadConfigDone(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  auto& gauge = GaugeOf(s, n);
  ch.CurAdr = 0;
  // A size of 0 becomes an end of 1, so the range is never empty and one block still goes out.
  ch.EndAdr = s.Chip.ChipSizeKB == 0 ? 1 : s.Chip.ChipSizeKB;
  gauge.Max = static_cast<int>(s.Chip.ChipSizeKB + 1);
  SetGauge(s, n, 4);
  if (s.BulkDownload) {
    ch.CurCmd = session::kCmdBulkDownload;
    ch.TimeOut = 1000;
    // Tells BulkDownloadStep that the next reply answers the start packet and has no burst sum to
    // check.
    ch.BulkStart = 1;
    SendBulkStart(s, n, kPktBulkStart);
  } else {
    ch.CurCmd = session::kCmdDownloadBlock;
    ch.TimeOut = 500;
    ch.BulkStart = 0;
    SendDataBlock(s, n, kPktDataBlock, static_cast<uint16_t>(ch.CurAdr), 0);
  }
}

void DownloadBlockDone(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  SetGauge(s, n, static_cast<int>(ch.CurAdr + 8));
  // Until here CurAdr names the block just acknowledged. With EndAdr 8 the first reply moves it to
  // 4 and sends that block; the second reaches 8 and ends the download.
  ch.CurAdr += 4;
  if (ch.CurAdr < ch.EndAdr) {
    SendDataBlock(s, n, kPktDataBlock, static_cast<uint16_t>(ch.CurAdr), 0);
    return;
  }
  ReportChannelResult(s, n, false);
  SendResetPacket(s, n, kPktReset);
}

void BulkDownloadStep(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  // A 128 KB chip takes two acknowledged bursts at 64 KB a step, or four at 32.
  const uint32_t step = s.BurstHalf ? 32 : 64;
  SetGauge(s, n, static_cast<int>(ch.CurAdr + step));
  if (ch.BulkStart) {
    ch.BulkStart = 0;
    session::AddChannelLine(s, n, text::kBulkTransmitStart);
    SendRawBurst64K(s, n);
    return;
  }
  // An acknowledgement without its four sum bytes cannot match.
  const bool carried = PayloadLen(ch) >= 4;
  // The sum belongs to the burst at CurAdr, so it is compared before CurAdr moves; a mismatch ends
  // the download without resending.
  if (!carried || Get32(Payload(s, n)) != ch.BurstSum) {
    ReportChannelError(s, n, kResultDataCheck);
    return;
  }
  ch.CurAdr += step;
  if (ch.CurAdr < ch.EndAdr) {
    SendRawBurst64K(s, n);
    return;
  }
  ReportChannelResult(s, n, false);
  SendResetPacket(s, n, kPktReset);
}

// Blank and not blank both end as a finished check with their own log line; any other status takes
// the error path.
void BlankCheckDone(session::Session& s, int n, uint8_t r) {
  if (IsSuccess(r)) {
    session::AddChannelLine(s, n, text::kChipBlank);
    session::NoteResult(s, n, r, text::kChipBlank);
    ReportChannelResult(s, n, false);
  } else if (r == kResultNotBlank) {
    session::AddChannelLine(s, n, text::kChipNotBlank);
    session::NoteResult(s, n, r, text::kChipNotBlank);
    ReportChannelResult(s, n, false);
  } else {
    ReportChannelError(s, n, r);
  }
}

void EraseDone(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  FillGauge(s, n);
  if (!ch.AutoSeq) {
    ReportChannelResult(s, n, false);
    return;
  }
  session::AddChannelLine(s, n, text::kEraseDoneProgramNext);
  // Large flash gets one range start, after which BulkProgramStarted hands over to raw bursts;
  // other chips get 4 KB blocks, each waiting for its reply in ProgramBlockDone.
  if (s.Chip.LargeFlash) {
    StartChannelOp(s, n, 500, static_cast<int32_t>(s.Chip.ChipSizeKB));
    ch.CurCmd = session::kCmdBulkProgram;
    SendBulkRangeStart(s, n, kPktBulkProgram);
  } else {
    StartChannelOp(s, n, 500, static_cast<int32_t>(BlockSpanKB(s.Chip)));
    ch.CurCmd = session::kCmdProgramBlock;
    SendProgramBlock(s, n, kPktProgramBlock, static_cast<uint16_t>(ch.CurAdr), 0);
  }
}

void ProgramBlockDone(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  // Taken before CurAdr moves: the first block shows 5 on channel 0 and 4 on the other.
  SetGauge(s, n, static_cast<int>(ch.CurAdr + (n == 0 ? 5 : 4)));
  ch.CurAdr += 4;
  if (ch.CurAdr < ch.EndAdr) {
    SendProgramBlock(s, n, kPktProgramBlock, static_cast<uint16_t>(ch.CurAdr), 0);
  } else if (ch.AutoSeq) {
    StartVerification(s, n);
  } else {
    ReportChannelResult(s, n, false);
  }
}

void BulkProgramStarted(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  // From here the data goes out in timed bursts, not in answer to replies. With CurCmd idle,
  // DispatchReply ignores whatever arrives until EndRawPush resumes the sequence.
  ch.CurAdr = 0;
  ch.RawPush = 1;
  ch.TimeOut = 0;
  ch.Busy = 0;
  ch.CurCmd = session::kCmdIdle;
}

void EndRawPush(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  // Cleared on both paths, so the push does not carry over into the verification.
  ch.RawPush = 0;
  if (!ch.AutoSeq) {
    ReportChannelResult(s, n, false);
  } else {
    StartVerification(s, n);
  }
}

void VerifyDone(session::Session& s, int n) {
  FillGauge(s, n);
  AdvanceSerialNumber(s, n);
  if (s.Ch[n].AutoSeq) SendResetPacket(s, n, kPktVerifiedReset);
  ReportChannelResult(s, n, false);
}

void ReadBlockDone(session::Session& s) {
  auto& ch = s.Ch[0];
  const uint8_t family = s.Chip.ChipFamily;
  if (!Carries(s, 0, BlockPayloadLen(family), kResultPacketError)) return;
  const uint8_t* p = Payload(s, 0);
  auto& buf = s.Data.DataBuf;
  const uint64_t adr = uint64_t{ch.CurAdr} * 1024;
  if (family == chips::kFamilyDataFlash) {
    // Each page arrives as data followed by its spare bytes. The data is packed without gaps and
    // the spare goes to its own area: at CurAdr 4, page 1 lands at 4096 + kPageData and its spare
    // at kSpareArea + 4 * kSparePerKB + kPageSpare.
    for (size_t i = 0; i < kPagesPerBlock; ++i) {
      const uint8_t* page = p + i * base::kPageLen;
      buf.Write(adr + i * base::kPageData, std::span<const uint8_t>(page, base::kPageData));
      buf.Write(base::kSpareArea + uint64_t{ch.CurAdr} * base::kSparePerKB + i * base::kPageSpare,
                std::span<const uint8_t>(page + base::kPageData, base::kPageSpare));
    }
  } else {
    buf.Write(adr, std::span<const uint8_t>(p, kBlockBytes));
  }
  ch.CurAdr += 4;
  SetGauge(s, 0, static_cast<int>(ch.CurAdr + 2));
  if (ch.CurAdr < ch.EndAdr) {
    SendChipCommand(s, 0, kPktReadBlock, static_cast<uint16_t>(ch.CurAdr));
    return;
  }
  // Taken before anything else may reuse PktBuf.
  const std::array<uint8_t, 4> protection{p[512], p[514], p[516], p[518]};
  s.DataLoaded = 1;
  session::AddChannelLine(s, 0, text::kChipReadDone);
  ReportChannelResult(s, 0, false);
  data::ShowDataSummary(s);
  // The four bytes come from the last block and are copied for every family, but logged for this
  // one alone.
  if (family == chips::kFamilySpd) {
    std::string line = text::kProtectionStatus;
    for (uint8_t b : protection) line += base::Format("0x%02x ", b);
    session::AddChannelLine(s, 0, line);
  }
}

void CompareBlockDone(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  const uint8_t family = s.Chip.ChipFamily;
  if (!Carries(s, n, BlockPayloadLen(family), kResultPacketError)) return;
  const uint8_t* p = Payload(s, n);
  const uint64_t adr = uint64_t{ch.CurAdr} * 1024;
  if (family == chips::kFamilyDataFlash) {
    // The pages' data as verify covers them; their spare bytes are not the chip range.
    for (size_t i = 0; i < kPagesPerBlock; ++i) {
      data::CompareWithBuffer(s.Data.DataBuf, adr + i * base::kPageData,
                              std::span<const uint8_t>(p + i * base::kPageLen, base::kPageData),
                              s.Cmp);
    }
  } else {
    data::CompareWithBuffer(s.Data.DataBuf, adr, std::span<const uint8_t>(p, kBlockBytes), s.Cmp);
  }
  ch.CurAdr += 4;
  SetGauge(s, n, static_cast<int>(ch.CurAdr + 2));
  if (ch.CurAdr < ch.EndAdr) {
    SendChipCommand(s, n, kPktReadBlock, static_cast<uint16_t>(ch.CurAdr));
    return;
  }
  // A read-back ends the verify it follows, as failed, once the cause is known.
  if (s.Cmp.ReadBack) {
    EndComparison(s, n, false);
    return;
  }
  // The summary says how it ended; "操作成功！" after differing bytes would read as "same".
  EndChannelOp(s, n, false);
  EndComparison(s, n, false);
}

void BulkReadStarted(session::Session& s) {
  auto& ch = s.Ch[0];
  // The chip's bytes follow as an unframed stream: RawRead turns it on, RawCount starts it from
  // zero, and RawTimeOut takes over from TimeOut.
  s.RawCount = 0;
  ch.CurAdr = 0;
  ch.TimeOut = 0;
  s.RawTimeOut = kRawReadFirstPause;
  s.RawRead = 1;
  ch.Busy = 0;
  ch.GaugeTick = 0;
  ch.CurCmd = session::kCmdIdle;
  // Rounded up to whole KB: 1024 bytes give 1, 1025 give 2.
  GaugeOf(s, 0).Max = static_cast<int>((s.ReadLen + 1023) / 1024);
  s.ui.Changed();
}

void StoredImageBlock(session::Session& s) {
  auto& ch = s.Ch[0];
  if (!Carries(s, 0, kBlockBytes, kResultPacketError)) return;
  // The block's place comes from CurAdr and not from the reply, so blocks must arrive in order.
  s.Data.DataBuf.Write(uint64_t{ch.CurAdr} * 1024,
                       std::span<const uint8_t>(Payload(s, 0), kBlockBytes));
  ch.CurAdr += 4;
  SetGauge(s, 0, static_cast<int>(ch.CurAdr));
  // The programmer sends the following blocks by itself.
  if (ch.CurAdr < ch.EndAdr) return;
  s.DataLoaded = 1;
  s.Rec.DataSource = session::kSourceStoredImage;
  session::AddChannelLine(s, 0, text::kStoredImageReadDone);
  ReportChannelResult(s, 0, false);
  data::ShowDataSummary(s);
}

void ChipIdDone(session::Session& s) {
  const bool eeprom = s.Chip.ChipFamily == chips::kFamilySpiEeprom;
  if (!Carries(s, 0, eeprom ? 130 : 6, kResultPacketError)) return;
  const uint8_t* p = Payload(s, 0);
  if (eeprom) {
    session::AddChannelLine(s, 0, base::Format(text::kEepromStatusFormat, p[0]));
    session::AddChannelLine(s, 0, text::kEepromIdHeading);
    for (int line = 0; line < 8; ++line) {
      std::string text;
      for (int i = 0; i < 16; ++i) text += base::Format("%02x ", p[2 + 16 * line + i]);
      session::AddChannelLine(s, 0, text);
    }
  } else {
    session::AddChannelLine(s, 0,
                            std::string(text::kChipIdPrefix) +
                                base::Format(text::kChipIdFormat, p[1], p[0], p[4]) +
                                base::Format("0x%02x", p[5]));
    // Asked by a failed verify's read-back, which goes on with the status register.
    if (s.Cmp.ReadingStatus) {
      VerifyStatusRead(s, p[4]);
      return;
    }
  }
  ReportChannelResult(s, 0, false);
}

void AddressWriteDone(session::Session& s) {
  // A single reply completes the write; no further block is requested.
  session::AddChannelLine(s, 0, text::kAddressWriteDone);
  ReportChannelResult(s, 0, false);
}

}  // namespace nx::link
