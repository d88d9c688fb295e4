// What the session keeps to build production rows: the sink, and per channel the
// operation being recorded and the unit that runs it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "seams/record_sink.h"
#include "seams/serial_claims.h"

namespace nx::session {

// The data a unit took with its last download: what its off-line chips are made from.
struct DownloadedData {
  std::string Chip;
  int Family = 0;
  std::string Source;
  std::optional<uint32_t> Sum;
  std::optional<uint32_t> Check;
};

struct ChannelRecord {
  bool Open = false;
  seams::Operation Op = seams::Operation::Auto;
  int64_t StartMs = 0;
  // Set by the path that ends the operation, when it knows more than OK or NG.
  std::optional<int> Code;
  std::string Message;
  int64_t Bytes = 0;  // moved by earlier steps of the operation
  std::string Port;
  // The port's USB serial number or /dev/serial/by-id name; empty where the system gives none.
  std::string PortSerial;
  std::string Programmer;
  int64_t OfflineStartMs = -1;
  DownloadedData Downloaded;
};

struct RecordState {
  seams::RecordSink* Sink = nullptr;  // none: nothing is recorded
  // None: serial numbers are handed out without claims (tests of the bare core).
  seams::SerialClaims* Claims = nullptr;
  // The product whose highest claimed number the counter has been checked against.
  std::string CounterProduct;
  // Its numbers reach so near 0xFFFFFFFF that none is left past them: checked at every start.
  bool CounterAtTop = false;
  std::string Station;
  // The file or project the data buffer came from.
  std::string DataSource;
  std::array<ChannelRecord, 2> Ch;
};

}  // namespace nx::session
