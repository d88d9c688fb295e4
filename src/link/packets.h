// Command packets: header, configuration prefix, payloads, and the raw bursts.
// Every builder fills the channel's PktBuf, appends the check value, frames the packet
// into TxBuf and hands it to the channel's port. Bytes a layout leaves open are zero.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/dataflash_pages.h"
#include "chips/chip_catalogue.h"
#include "session/session.h"

namespace nx::link {

// Command codes.
inline constexpr uint8_t kPktMemoryRead = 0x39;
inline constexpr uint8_t kPktDownloadConfig = 0x53;
inline constexpr uint8_t kPktDataBlock = 0x55;
inline constexpr uint8_t kPktBulkStart = 0x59;
inline constexpr uint8_t kPktVerifiedReset = 0x86;
inline constexpr uint8_t kPktReset = 0x8A;
inline constexpr uint8_t kPktChipCommand = 0x93;
inline constexpr uint8_t kPktProgramBlock = 0x95;
inline constexpr uint8_t kPktBulkProgram = 0x96;
inline constexpr uint8_t kPktBulkRead = 0x9A;
inline constexpr uint8_t kPktReadBlock = 0x9B;

// Sub-operations of 0x93, carried in the index.
inline constexpr uint16_t kSubErase = 0x0003;
inline constexpr uint16_t kSubVerify = 0x0033;
inline constexpr uint16_t kSubBlankCheck = 0x0035;
inline constexpr uint16_t kSubChipId = 0x0060;
inline constexpr uint16_t kSubAddressWrite = 0x00A9;

inline constexpr uint8_t kFlagPlain = 0x00;
inline constexpr uint8_t kFlagConfig = 0x20;

inline constexpr size_t kHeaderLen = 8;
inline constexpr size_t kPrefixLen = 48;
inline constexpr size_t kDownloadBlockLen = 0x104;
inline constexpr size_t kBulkStartLen = 16;
inline constexpr size_t kBulkRangeLen = 64;
inline constexpr size_t kBlockBytes = 4096;
inline constexpr size_t kPagesPerBlock = 8;
inline constexpr uint16_t kBulkStartWord = 0x79E0;
inline constexpr uint16_t kBulkStartWordHalf = 0x4308;
// The address-write data that fit one packet (header, 52 leading bytes, check value)
// whose framed form, every byte escaped, still fits TxBuf: no longer than a program block.
inline constexpr size_t kMaxAddressWriteBytes =
    (session::ChannelState::kTxSize - 7) / 2 - kHeaderLen - kPrefixLen - 4 - 2;

// Packet layout of one program block (0x95) or read block (0x9B reply).
constexpr size_t BlockPayloadLen(uint8_t family) {
  return family == chips::kFamilyDataFlash ? kPagesPerBlock * base::kPageLen : kBlockBytes;
}

// The KB that block operations (read, program) walk. A DataFlash keeps its spare bytes
// above base::kSpareArea in the buffer, outside its page area, so its blocks end there.
inline uint32_t BlockSpanKB(const session::ChipDescriptor& chip) {
  if (chip.ChipFamily == chips::kFamilyDataFlash) {
    return std::min<uint32_t>(chip.ChipSizeKB, base::kSpareArea / 1024);
  }
  return chip.ChipSizeKB;
}

// The prefix carries the chip sums of what this channel's chip is to hold: its own when
// it holds a serial number of its own.
void FillConfigPrefix(session::Session& s, int n);
// Writes `text` at packet offset `offset`, zero-padded to `width`; an empty text is "?".
void PutPacketText(session::Session& s, int n, std::string_view text, size_t offset, size_t width);

void SendMemoryRead(session::Session& s, uint8_t code, uint16_t index);  // channel 1
void SendDownloadConfig(session::Session& s, int n, uint8_t code, uint16_t index);
void SendDataBlock(session::Session& s, int n, uint8_t code, uint16_t kb, uint32_t offset);
void SendBulkStart(session::Session& s, int n, uint8_t code);
void SendResetPacket(session::Session& s, int n, uint8_t code);
void SendChipCommand(session::Session& s, int n, uint8_t code, uint16_t index);
void SendAddressWrite(session::Session& s);  // channel 1
void SendProgramBlock(session::Session& s, int n, uint8_t code, uint16_t kb, uint32_t offset);
void SendBulkRangeStart(session::Session& s, int n, uint8_t code);
// Two 32 KB bursts from CurAdr, their byte sum in BurstSum; CurAdr stays.
void SendRawBurst64K(session::Session& s, int n);
// One 32 KB burst from CurAdr; CurAdr += 32. False when the port is closed or dropped it.
bool SendRawBurst32K(session::Session& s, int n);

}  // namespace nx::link
