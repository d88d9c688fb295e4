// One row of the production record per chip operation, and the seam it leaves the core by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nx::seams {

enum class Operation : uint8_t {
  Download,
  Auto,
  BlankCheck,
  Erase,
  Program,
  Verify,
  Read,
  ChipId,
  AddressWrite,
  OfflineResult,
};
inline constexpr int kOperationCount = 10;

// The name a row carries; other programs select by it.
constexpr std::string_view OperationName(Operation op) {
  switch (op) {
    case Operation::Download:
      return "download";
    case Operation::Auto:
      return "auto";
    case Operation::BlankCheck:
      return "blank check";
    case Operation::Erase:
      return "erase";
    case Operation::Program:
      return "program";
    case Operation::Verify:
      return "verify";
    case Operation::Read:
      return "read";
    case Operation::ChipId:
      return "chip ID";
    case Operation::AddressWrite:
      return "address write";
    case Operation::OfflineResult:
      return "off-line result";
  }
  return "";
}

// The device's answer to a blank check that found data: the check worked, the chip is not
// blank.
inline constexpr int kNotBlankCode = 0x15;

// The operations whose outcome makes a chip good or bad. Each such row is one OK or NG in
// the status bar, the channels' panels and the yields alike.
constexpr bool CountsChip(Operation op) {
  return op == Operation::Auto || op == Operation::Program || op == Operation::Verify ||
         op == Operation::OfflineResult;
}

struct ProductionRow {
  std::string TimeUtc;  // when the operation ended: 2026-12-15T14:05:09.123Z
  std::string Station;  // host name
  int Channel = 0;      // 1 or 2
  std::string Port;
  std::string Programmer;  // the unit's identification text
  std::string Chip;        // caption
  int Family = 0;
  Operation Op = Operation::Auto;
  bool Ok = false;
  std::optional<int> ResultCode;      // the device's; none after a time-out or a lost port
  std::string Message;                // the text the log showed for the result
  std::string DataSource;             // file or project name; empty where no data went out
  std::optional<uint32_t> DataSum;    // the chip range's byte sum and check value,
  std::optional<uint32_t> DataCheck;  // 16 bits each, as the status bar shows them
  std::optional<uint32_t> SerialNumber;
  int64_t Bytes = 0;  // chip data moved between the PC and the unit
  int64_t DurationMs = 0;
  bool Offline = false;  // reported by a unit working on its own
  // Set where the chip's number was claimed for this product: wherever the row arrives,
  // the claim there is settled with the row's result, if it is still open.
  std::string ClaimProduct;
  // The row's key in the record, for other programs to find it by; the writer makes one
  // when it is empty.
  std::string Uid;
  // The released job the chip was programmed under (its identity), the lot it belongs to
  // and who ran it; empty outside a job.
  std::string JobId;
  std::string Lot;
  std::string Operator;
};

// Takes finished rows. Write runs on the thread of the core and must return at once: the
// end of an operation never waits for a database.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void Write(const ProductionRow& row) = 0;
  // False, with `why`, while the record cannot take rows: no chip operation may start then,
  // since its row would have nowhere to go.
  virtual bool Keeps(std::string& why) = 0;
};

}  // namespace nx::seams
