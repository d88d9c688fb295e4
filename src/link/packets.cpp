/*
 * Builds the command packets and raw data bursts for a channel's programmer and writes them to its
 * port. A packet sender calls Begin for the header and a zeroed body, fills the payload through
 * the returned pointer, then calls Finish with the same length to add the check value, frame and
 * send. Bursts skip all of that and go out unframed from BurstBuf. Chip contents come from the
 * data buffer shared by the channels; program blocks and the 32 KB burst lay the channel's own
 * serial number over their copy, and FillConfigPrefix swaps in the matching sums.
 */
#include "link/packets.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "base/text_codec.h"
#include "link/channel_ops.h"
#include "link/codec.h"
#include "link/serial_numbers.h"

namespace nx::link {

namespace {

// Low byte first, with higher bits dropped: 0x12345 is stored as 45 23. Put32 relies on that
// dropping for its lower half.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// A switch of the configuration (AutoDetect, SnOn, CountLimitOn) as the programmer reads it.
uint8_t SwitchByte(bool on) {
  return on ? 15 : 0;
}

// Filler bytes carry no value; each lies in 0..254.
void FillRandom(session::Session& s, uint8_t* p, size_t count) {
  s.platform.RandomBytes(std::span<uint8_t>(p, count));
  for (size_t i = 0; i < count; ++i) p[i] = static_cast<uint8_t>(p[i] % 255);
}

uint16_t RandomWord(session::Session& s) {
  std::array<uint8_t, 2> b{};
  s.platform.RandomBytes(b);
  // The remainder folds 0xFFFF to 0, so the result lies in 0..0xFFFE.
  return static_cast<uint16_t>((b[0] | (b[1] << 8)) % 0xFFFF);
}

// Copies `count` bytes of the data buffer from `adr`; what lies beyond it reads as erased.
void CopyData(const session::Session& s, uint8_t* dst, uint64_t adr, size_t count) {
  auto src = s.Data.DataBuf.View(adr, count);
  // The view can be shorter than count: with 1024 bytes left of a 4096-byte request, 1024 are
  // copied and 3072 filled.
  std::memcpy(dst, src.data(), src.size());
  std::memset(dst + src.size(), base::DataBuffer::kErased, count - src.size());
}

// The channel's own serial-number bytes over a copy of [adr, adr + count) of the buffer.
void PutOwnSerial(const session::Session& s, int n, uint8_t* dst, uint64_t adr, size_t count) {
  if (!HoldsOwnSerial(s, n)) return;
  const auto& sn = s.Ch[n].Serial;
  for (size_t i = 0; i < sn.Bytes.size(); ++i) {
    // Tested byte by byte because a number may straddle two blocks: four bytes at 0x0FFE put two
    // into the block at 0 and two into the block at 0x1000. The 64-bit sum cannot wrap.
    const uint64_t at = uint64_t{sn.Address} + i;
    if (at >= adr && at < adr + count) dst[at - adr] = sn.Bytes[i];
  }
}

// Writes the header and clears the payload and check value; returns the payload.
uint8_t* Begin(session::Session& s, int n, uint8_t code, uint16_t index, uint8_t flag, size_t len) {
  // Replies are decoded into this same PktBuf, so anything still needed from the last reply must
  // be read before a new packet is begun.
  auto& p = s.Ch[n].PktBuf;
  std::memset(p.data(), 0, kHeaderLen + len + 2);
  p[0] = code;
  Put16(&p[1], index);
  p[3] = flag;
  p[4] = s.Chip.ChipFamily;
  p[5] = s.Chip.ChipCode;
  Put16(&p[6], static_cast<uint32_t>(len));
  return p.data() + kHeaderLen;
}

void Finish(session::Session& s, int n, size_t len) {
  auto& ch = s.Ch[n];
  const size_t body = kHeaderLen + len;
  // The check covers header and payload but not itself, so every payload byte must be in place
  // before Finish.
  const uint16_t check =
      base::FrameCheck16(std::span<const uint8_t>(ch.PktBuf.data(), body), 0, body - 1);
  Put16(&ch.PktBuf[body], check);
  const size_t framed = SlipEncode(std::span<const uint8_t>(ch.PktBuf.data(), body + 2), ch.TxBuf);
  seams::SerialPort* port = PortOf(s, n);
  // Without a port, or when framing yields nothing, the packet is dropped and the caller gets no
  // sign of it.
  if (port && framed) port->Write(std::span<const uint8_t>(ch.TxBuf.data(), framed));
}

void WritePrefix(session::Session& s, uint8_t* p) {
  const auto& c = s.Chip;
  p[0] = 0;
  p[1] = c.ChipOptions;
  p[2] = c.I2cAddrMode;
  p[3] = 0x20;
  p[4] = c.ChipFamily;
  p[5] = c.ChipCode;
  // This byte and the word at 10 are random, so two prefixes built from the same settings can
  // differ.
  FillRandom(s, p + 6, 1);
  p[7] = SwitchByte(s.AutoDetect);
  Put16(p + 8, c.PageSize & 0xFFFF);
  Put16(p + 10, RandomWord(s));
  p[12] = s.FlashClass ? 1 : 0;
  p[13] = 0;
  Put16(p + 14, c.EraseTime);
  Put32(p + 16, c.ChipSize);
  Put16(p + 20, c.ChipSizeKB & 0xFFFF);
  p[22] = c.DevAddress;
  p[23] = s.StepFlags;
  p[24] = s.OpFlags;
  p[25] = s.ClockCode;
  Put16(p + 26, s.Data.ChipCrc16);
  Put16(p + 28, s.Data.ChipAcc16);
  p[30] = c.IdByte1;
  p[31] = c.IdByte2;
  // The next field starts at 40, which leaves eight bytes for ChipParams.
  std::memcpy(p + 32, c.ChipParams.data(), c.ChipParams.size());
  p[40] = s.EepromProtect;
  p[41] = s.SpareByte4;
  p[42] = 0;
  p[43] = 0;
  Put32(p + 44, s.Data.ChipAcc32);
}

// True when the port took the burst.
bool SendBurst(session::Session& s, int n, uint64_t adr, bool own_serial) {
  auto& ch = s.Ch[n];
  // BurstBuf is filled even when no port is open; SendRawBurst64K sums it afterwards regardless.
  CopyData(s, ch.BurstBuf.data(), adr, ch.BurstBuf.size());
  if (own_serial) PutOwnSerial(s, n, ch.BurstBuf.data(), adr, ch.BurstBuf.size());
  seams::SerialPort* port = PortOf(s, n);
  return port && port->IsOpen() && port->Write(ch.BurstBuf) == 1;
}

}  // namespace

void FillConfigPrefix(session::Session& s, int n) {
  uint8_t* p = s.Ch[n].PktBuf.data() + kHeaderLen;
  WritePrefix(s, p);
  if (HoldsOwnSerial(s, n)) {
    const auto& sn = s.Ch[n].Serial;
    // Overwrites three sums WritePrefix has just stored, so it has to come second. An Acc32 of
    // 0x00123456 gives 0x3456 at 28 and the whole value at 44.
    Put16(p + 26, sn.Crc16);
    Put16(p + 28, sn.Acc32 & 0xFFFF);
    Put32(p + 44, sn.Acc32);
  }
}

void PutPacketText(session::Session& s, int n, std::string_view text, size_t offset, size_t width) {
  auto& p = s.Ch[n].PktBuf;
  if (offset >= p.size()) return;
  // The offset counts from the packet's start, header included, and the field is cut where PktBuf
  // ends.
  width = std::min(width, p.size() - offset);
  if (text.empty()) text = "?";
  // GBK: a byte from 0x81 leads a two-byte character, which is kept whole or left out.
  size_t count = 0;
  while (count < text.size()) {
    const size_t step = static_cast<uint8_t>(text[count]) >= 0x81 ? 2 : 1;
    // With width 16, fifteen ASCII bytes and then a two-byte character stop at 15, and the last
    // byte becomes zero. A text that fills the width exactly gets no closing zero.
    if (count + step > width || count + step > text.size()) break;
    count += step;
  }
  std::memcpy(&p[offset], text.data(), count);
  std::memset(&p[offset + count], 0, width - count);
}

void SendMemoryRead(session::Session& s, uint8_t code, uint16_t index) {
  Begin(s, 0, code, index, kFlagConfig, 2);
  Finish(s, 0, 2);
}

void SendDownloadConfig(session::Session& s, int n, uint8_t code, uint16_t index) {
  uint8_t* q = Begin(s, n, code, index, kFlagConfig, kDownloadBlockLen);
  std::memcpy(q, "QKVN", 4);
  // Not FillConfigPrefix: here the prefix sits four bytes into the payload, and its sums stay
  // those of the shared buffer.
  WritePrefix(s, q + 4);
  // The gaps between the serial-number and timing fields keep random values.
  FillRandom(s, q + 52, 32);
  // These fields must be written after the random fill, which would wipe them. Bytes 64..67 and
  // 82..83 are the ones left random.
  q[52] = SwitchByte(s.SnOn);
  q[53] = s.SnLength;
  // The whole step on both channels: cut to its low byte, a step of 0x100 would stamp one
  // number on every chip of channel 1.
  const UnitNumbers numbers = DownloadNumbers(s, n);
  // The numbering is stored in the record first and the packet's step and first number are read
  // back from it, so the two agree.
  auto& numbering = s.Rec.Ch[n].Sending;
  numbering.On = s.SnOn;
  numbering.First = numbers.First;
  numbering.Step = numbers.Step & 0xFFFF;
  numbering.Count = s.CountLimitOn && s.CountLimit > 0 ? static_cast<uint32_t>(s.CountLimit) : 0;
  Put16(q + 54, numbering.Step);
  Put32(q + 56, static_cast<uint32_t>(s.SnAddress));
  Put32(q + 60, numbering.First);
  q[68] = SwitchByte(s.CountLimitOn);
  q[69] = s.PowerOnTime;
  Put32(q + 70, static_cast<uint32_t>(s.CountLimit));
  Put16(q + 74, s.InsertTime);
  Put16(q + 76, s.RemoveTime);
  Put32(q + 78, s.Data.ShowFileSum ? s.Data.FileAccSum : s.Data.ChipAcc32);
  // The programmer shows these names in the 8-bit code page.
  PutPacketText(s, n, base::ToGbk(s.Chip.ChipName), kHeaderLen + 84, 16);
  PutPacketText(s, n, base::ToGbk(s.Data.DataFileName), kHeaderLen + 100, 48);
  FillRandom(s, q + 148, 101);
  const std::span<const uint8_t> block(q, kDownloadBlockLen);
  // Order matters: the second check runs over 0..257 and so includes the first. Both lie inside
  // the payload, and Finish adds the packet's own check after them.
  Put16(q + 256, base::FrameCheck16(block, 0, 255));
  Put16(q + 258, static_cast<uint16_t>(0x10000 - base::NegSum16(block, 0, 257)));
  Finish(s, n, kDownloadBlockLen);
}

void SendDataBlock(session::Session& s, int n, uint8_t code, uint16_t kb, uint32_t offset) {
  uint8_t* q = Begin(s, n, code, kb, kFlagPlain, kBlockBytes);
  // The buffer goes out as it is, without the channel's serial number, unlike in SendProgramBlock.
  CopyData(s, q, uint64_t{kb} * 1024 + offset, kBlockBytes);
  Finish(s, n, kBlockBytes);
}

void SendBulkStart(session::Session& s, int n, uint8_t code) {
  uint8_t* q = Begin(s, n, code, 0, kFlagPlain, kBulkStartLen);
  // Rounded up to whole 64 KB blocks: 100 KB gives 2, or 4 when BurstHalf counts in 32 KB.
  uint32_t blocks = (s.Chip.ChipSizeKB + 63) / 64;
  if (s.BurstHalf) blocks *= 2;
  Put16(q, blocks);
  Put16(q + 6, s.BurstHalf ? kBulkStartWordHalf : kBulkStartWord);
  Finish(s, n, kBulkStartLen);
}

void SendResetPacket(session::Session& s, int n, uint8_t code) {
  uint8_t* q = Begin(s, n, code, 0, 0, 2);
  static constexpr uint8_t kTag[] = {0x52, 0x45, 0x53, 0x54, 0xA8};  // "REST", 0xA8
  // The tag replaces header bytes 1 to 5 (index, flag, family and chip code); the command code and
  // length stay.
  std::memcpy(q - kHeaderLen + 1, kTag, sizeof kTag);
  Finish(s, n, 2);
}

void SendChipCommand(session::Session& s, int n, uint8_t code, uint16_t index) {
  Begin(s, n, code, index, kFlagPlain, kPrefixLen);
  FillConfigPrefix(s, n);
  Finish(s, n, kPrefixLen);
}

void SendAddressWrite(session::Session& s) {
  const size_t count = std::min<size_t>(s.AdrWriteLength, kMaxAddressWriteBytes);
  const size_t len = kPrefixLen + 4 + count;
  uint8_t* q = Begin(s, 0, kPktChipCommand, kSubAddressWrite, kFlagPlain, len);
  FillConfigPrefix(s, 0);
  Put16(q + 48, s.AdrWriteAddress);
  Put16(q + 50, static_cast<uint32_t>(count));
  // Never reads past AdrWriteData; if that is shorter than count, the remaining bytes keep the
  // zeros from Begin.
  std::copy_n(s.AdrWriteData.begin(), std::min(count, s.AdrWriteData.size()), q + 52);
  Finish(s, 0, len);
}

void SendProgramBlock(session::Session& s, int n, uint8_t code, uint16_t kb, uint32_t offset) {
  // A DataFlash block is 48 + 8 * 528 = 4272 bytes, any other 48 + 4096 = 4144.
  const size_t len = kPrefixLen + BlockPayloadLen(s.Chip.ChipFamily);
  uint8_t* q = Begin(s, n, code, kb, kFlagPlain, len);
  FillConfigPrefix(s, n);
  uint8_t* d = q + kPrefixLen;
  if (s.Chip.ChipFamily == chips::kFamilyDataFlash) {
    // 528-byte pages: 512 data bytes, then the page's 16 spare bytes.
    for (size_t i = 0; i < kPagesPerBlock; ++i) {
      uint8_t* page = d + i * base::kPageLen;
      const uint64_t adr = uint64_t{kb} * 1024 + i * base::kPageData;
      CopyData(s, page, adr, base::kPageData);
      // Stamped after the page's data is copied, or the copy would overwrite it. The spare bytes
      // get no serial number.
      PutOwnSerial(s, n, page, adr, base::kPageData);
      CopyData(s, page + base::kPageData,
               base::kSpareArea + kb * base::kSparePerKB + i * base::kPageSpare, base::kPageSpare);
    }
  } else {
    CopyData(s, d, uint64_t{kb} * 1024 + offset, kBlockBytes);
    PutOwnSerial(s, n, d, uint64_t{kb} * 1024 + offset, kBlockBytes);
  }
  Finish(s, n, len);
}

void SendBulkRangeStart(session::Session& s, int n, uint8_t code) {
  uint8_t* q = Begin(s, n, code, 0, kFlagConfig, kBulkRangeLen);
  FillConfigPrefix(s, n);
  // The chip size in bytes follows the prefix: 8192 KB is sent as 0x800000. The rest of the
  // payload stays zero.
  Put32(q + 48, s.Chip.ChipSizeKB * 1024);
  Finish(s, n, kBulkRangeLen);
}

void SendRawBurst64K(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  const uint64_t adr = uint64_t{ch.CurAdr} * 1024;
  ch.BurstSum = 0;
  SendBurst(s, n, adr, false);
  // Summed before the next burst reuses BurstBuf, and whether or not the port took the data. With
  // BurstHalf set, the first 32 KB are all that is sent and summed.
  ch.BurstSum += base::ByteSum32(ch.BurstBuf, 0, ch.BurstBuf.size() - 1);
  if (!s.BurstHalf) {
    SendBurst(s, n, adr + ch.BurstBuf.size(), false);
    ch.BurstSum += base::ByteSum32(ch.BurstBuf, 0, ch.BurstBuf.size() - 1);
  }
}

bool SendRawBurst32K(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  const bool taken = SendBurst(s, n, uint64_t{ch.CurAdr} * 1024, true);
  // CurAdr counts KB and advances even when the burst was not taken: a failed one at 64 leaves 96,
  // so a caller that repeats it must step back first.
  ch.CurAdr += 32;
  return taken;
}

}  // namespace nx::link
