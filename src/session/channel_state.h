// Protocol state of one channel: its fixed buffers, the awaited step, the transfer position.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/verify_diagnosis.h"
#include "seams/serial_port.h"
#include "session/widgets.h"

namespace nx::session {

// The step whose reply a channel awaits.
enum CurCmdValue : uint8_t {
  kCmdReadBlock = 0x00,
  kCmdCompareBlock = 0x01,  // a read block that is compared, not stored
  kCmdDownloadConfig = 0x03,
  kCmdDownloadBlock = 0x05,
  kCmdBulkDownload = 0x07,
  kCmdBlankCheck = 0x10,
  kCmdErase = 0x13,
  kCmdProgramBlock = 0x15,
  kCmdBulkProgram = 0x17,
  kCmdVerify = 0x19,
  kCmdBulkRead = 0x20,
  kCmdStoredImage = 0x25,
  kCmdAddressWrite = 0x2A,
  kCmdChipId = 0x30,
  kCmdFirmwareBlock = 0xA0,
  kCmdIdle = 0xF0,
};

// The serial number one channel's chip takes in place of the buffer's four bytes, and
// the chip sums of the data it then holds, which its verify carries.
struct ChannelSerial {
  bool On = false;
  bool Counted = false;  // a verify of this chip has stepped the next number
  uint32_t Number = 0;
  uint32_t Address = 0;
  std::array<uint8_t, 4> Bytes{};
  uint16_t Crc16 = 0;
  uint32_t Acc32 = 0;
  // The buffer's sums when the number was handed out: other sums mean other data.
  uint16_t BufCrc16 = 0;
  uint32_t BufAcc32 = 0;
  // Claimed for this product in the production record; settled once the chip ends.
  bool Claimed = false;
  bool Settled = false;
  std::string Product;
};

// How the channel's last operation ended, as its panel shows it.
struct ChannelOutcome {
  enum class Kind { None, Ok, Ng, NotBlank };
  Kind Result = Kind::None;
  std::string Failure;  // what went wrong, for NG
  // The number the channel's last good numbered chip took.
  std::optional<uint32_t> Serial;
  // Why the last failed verify failed, when its chip was read back.
  std::optional<base::VerifyDiagnosis> Diagnosis;
};

struct ChannelState {
  static constexpr size_t kRxSize = 16384;
  static constexpr size_t kLongestReply = 4234;  // a family-32 read block
  static constexpr size_t kFrameSize = 2 * kLongestReply + 2;
  static constexpr size_t kPktSize = 8192;
  static constexpr size_t kTxSize = 8571;
  static constexpr size_t kBurstSize = 32768;

  std::array<uint8_t, kRxSize> RxBuf{};
  uint16_t RxCount = 0;
  std::array<uint8_t, kFrameSize> FrameBuf{};
  std::array<uint8_t, kPktSize> PktBuf{};
  uint16_t PktLen = 0;  // length of the decoded reply in PktBuf
  std::array<uint8_t, kTxSize> TxBuf{};
  std::array<uint8_t, kBurstSize> BurstBuf{};
  CurCmdValue CurCmd = kCmdReadBlock;
  int32_t TimeOut = 0;
  uint32_t CurAdr = 0;
  uint32_t EndAdr = 0;
  session::Gauge* Gauge = nullptr;
  seams::SerialPort* Comm = nullptr;
  bool FwUpgrade = false;
  bool Connected = false;
  bool BulkStart = false;  // the bulk start awaits its reply; the raw bursts follow it
  bool RawPush = false;    // raw bursts are being pushed
  bool AutoSeq = false;    // the step is part of an Auto run
  bool Busy = false;
  bool GaugeTick = false;  // the gauge moves with the supervision tick
  uint32_t BurstSum = 0;
  int32_t ReportTotal = 0;
  int32_t ReportPos = 0;
  // Bytes that arrived while another event was being handled wait in RxBuf for it to end.
  bool Deferred = false;
  ChannelSerial Serial;
  // The port of the unit this channel lost by a hang-up, until a search finds one again.
  std::string LostPort;
  // An operation lapsed without the unit's answer; until the channel is searched or used again.
  bool Silent = false;
  // Timer1 ticks left for the unit on this port to answer the search's hello; 0: not waiting.
  int32_t SearchTicks = 0;
  ChannelOutcome Last;
};

}  // namespace nx::session
