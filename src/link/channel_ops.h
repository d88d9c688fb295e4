// The start and end of a channel's operation and the device result codes.
#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace nx::link {

// Device result codes the handlers act on; 0x00 and 0x06 both mean success.
// The standard wait for a reply, in Timer1 ticks.
inline constexpr int32_t kReplyTicks = 500;

inline constexpr uint8_t kResultOk = 0x00;
inline constexpr uint8_t kResultOkToo = 0x06;
inline constexpr uint8_t kResultNotBlank = seams::kNotBlankCode;
inline constexpr uint8_t kResultPacketError = 0x20;
inline constexpr uint8_t kResultDataCheck = 0x31;
inline constexpr uint8_t kResultChipSum = 0x34;  // a verify found other data on the chip

constexpr bool IsSuccess(uint8_t code) {
  return code == kResultOk || code == kResultOkToo;
}

session::Gauge& GaugeOf(session::Session& s, int n);
seams::SerialPort* PortOf(session::Session& s, int n);

// The message of a device result code, as the error box and the channel line show it.
std::string ResultCodeMessage(uint8_t code);
// Whether a device's result code judges the chip (its writes, sums, type, contact, a blank check
// that found data) rather than the packets or the link.
bool CodeConcernsChip(uint8_t code);

// Arms channel n (0 or 1): time-out in Timer1 ticks, size in KB (0: the chip size,
// and the gauge counts ticks instead).
void StartChannelOp(session::Session& s, int n, int32_t timeout, int32_t size_kb);
// Ends the channel's operation: idle, gauge full, blue or red, and the result line.
void ReportChannelResult(session::Session& s, int n, bool failed);
// The same without the result line, for an operation whose own line is its result.
void EndChannelOp(session::Session& s, int n, bool failed);
// Ends a raw push of channel n, or channel 1's raw read, as failed: the port is gone
// or a burst was dropped, so what reached the chip is unknown. Nothing when none runs.
void AbandonRawTransfer(session::Session& s, int n);
// The error box with the code's message, then the same text on the channel line.
void ReportErrorCode(session::Session& s, int n, uint8_t code);
// The operation failed with a device result code: ReportChannelResult, then ReportErrorCode.
void ReportChannelError(session::Session& s, int n, uint8_t code);

}  // namespace nx::link
