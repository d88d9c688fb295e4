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

// The serial numbers a download block gave a unit for its own chips: each programming
// cycle takes the next one.
struct OfflineNumbering {
  bool On = false;
  uint32_t First = 0;
  uint32_t Step = 0;
  uint32_t Count = 0;  // numbers in the range; 0: no limit
};

// The data a unit took with its last download: what its off-line chips are made from.
struct DownloadedData {
  std::string Chip;
  int Family = 0;
  std::string Source;
  std::optional<uint32_t> Sum;
  std::optional<uint32_t> Check;
  OfflineNumbering Numbering;
  uint32_t Cycles = 0;  // chips reported since the download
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
  // As the download block now being sent numbers the unit's chips.
  OfflineNumbering Sending;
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
  // The open job's identity, and the lot and operator its rows name; empty without a job.
  std::string JobId;
  std::string Lot;
  std::string Operator;
  // Why the last command found the record taking no rows; empty once it takes them.
  std::string Refusal;
  std::array<ChannelRecord, 2> Ch;
};

}  // namespace nx::session
