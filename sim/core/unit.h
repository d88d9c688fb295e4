// A programmer unit in software. It takes the bytes the program writes to a port,
// answers as the hardware does, keeps a chip memory and a downloaded image, and records
// every way in which the program's bytes break the protocol.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "core/fault_draw.h"

namespace nx::sim {

struct UnitOptions {
  std::string model = "VarnixNX-Plus";
  std::string version = "3.05";
  uint8_t ok_code = 0x00;                      // the success code of result replies (0x00 or 0x06)
  bool trailer = false;                        // replies followed by five 0xFF
  std::array<uint8_t, 2> chip_id{0xEF, 0x40};  // payload bytes 0 and 1 of a chip-ID reply
  uint8_t status = 0x00;                       // status register (byte 4; byte 0 for family 176)
  uint8_t status2 = 0x02;                      // the further status byte (byte 5)
  std::array<uint8_t, 4> protection{0x00, 0x01, 0x00, 0x01};  // family 208, bytes 512..518
  // Stand-alone work: the first 0x8A after a download queues this many chip cycles.
  int cycles = 0;
  int cycle_fail_at = -1;  // this cycle (counted from 0 over the unit's life) fails
  uint8_t cycle_fail_code = 0x31;
  int cycle_ms = 200;  // pause before each cycle when served on a port
};

// A chip that programmed wrongly in one way, found by the next verify: its memory is spoilt
// so just before the verify reads it.
enum class ChipFault {
  None,
  StuckBit,          // a bit the data has at 0 stays 1
  Unerased,          // a bit the data has at 1 reads 0, as on a chip not erased first
  BlocksLeftErased,  // the second 4 KiB block (the first on a smaller chip) stays 0xFF
  Mixed,             // a byte with bits wrong both ways
};

// Misbehaviour on demand. Replies are numbered from 0 in the order the unit sends them
// (RepliesSent() tells the next number); -1 switches a fault off.
struct UnitFaults {
  int silent_from = -1;  // this reply and every later one (and raw streams) are not sent
  int error_at = -1;     // this reply becomes a result reply with error_code
  uint8_t error_code = 0x2D;
  int bad_check_at = -1;  // this reply carries a wrong check value
  int noise_at = -1;      // noise goes out just before this reply
  std::vector<uint8_t> noise{0x55, 0xAA, 0x00, 0xFF, 0x13, 0x7E};
  size_t split = 0;             // > 0: chunks of at most this many bytes
  bool merge = false;           // pending replies are sent together in one chunk
  int64_t raw_stop_after = -1;  // a raw chip stream ends after this many bytes
  int bad_sum_at = -1;  // this burst pair of a bulk download is acknowledged with a wrong sum
  ChipFault chip_fault = ChipFault::None;
  FaultRates rates;  // faults at a rate, drawn from a seed (none by default)
};

// One packet as the unit received it.
struct ReceivedPacket {
  uint8_t code = 0;
  uint16_t index = 0;
  uint8_t flag = 0;
  uint16_t len = 0;
};

class Unit {
 public:
  static constexpr size_t kMaxChunk = 2048;
  static constexpr uint32_t kMaxMemory = 0x8200000;
  static constexpr uint8_t kVerifyFailed = sim::kVerifyFailed;

  explicit Unit(UnitOptions options = {});

  // Bytes from the program.
  void Receive(std::span<const uint8_t> bytes);
  // The next chunk for the program; false when nothing is pending.
  bool NextChunk(std::vector<uint8_t>& chunk);
  bool HasOutput() const { return !out_.empty(); }
  // How long the next chunk is to be held back before it goes out (a slow reply).
  int NextDelayMs() const { return out_.empty() || out_offset_ > 0 ? 0 : out_.front().delay_ms; }

  // Faults drawn at a rate, in the order injected.
  const std::vector<InjectedFault>& Injected() const { return injected_; }
  // A hang-up was drawn: the unit takes and sends nothing until Restart().
  bool HangUpDue() const { return hangup_due_; }
  // Back on a port as after a power cycle: the chip memory and the downloaded image stay;
  // what was on its way, a silence, an upgrade under way and stand-alone work are gone.
  void Restart();

  const std::vector<std::string>& Violations() const { return violations_; }
  void ClearViolations() { violations_.clear(); }
  const std::vector<ReceivedPacket>& Received() const { return received_; }
  uint64_t RawBytesReceived() const { return raw_received_; }
  int RepliesSent() const { return replies_; }

  // Chip memory: the main area, and for the 528-byte-page family the spare bytes.
  std::vector<uint8_t>& Memory() { return memory_; }
  const std::vector<uint8_t>& Memory() const { return memory_; }
  std::vector<uint8_t>& Spare() { return spare_; }
  const std::vector<uint8_t>& Spare() const { return spare_; }
  uint32_t ChipSize() const { return chip_size_; }
  // An erased chip of `size` bytes, as if a configuration for it had arrived.
  void SetChip(uint8_t family, uint32_t size);
  // The image downloaded for stand-alone work.
  const std::vector<uint8_t>& Stored() const { return stored_; }

  // Stand-alone cycles: each programs the chip memory from the stored image and sends
  // the off-line reports, ending with a pass or the chosen failure code.
  int PendingCycles() const { return pending_cycles_; }
  // Queues more cycles (a control input); false while the unit holds no image or has
  // not been started on its own.
  bool AddCycles(int count);
  // Runs the next queued cycle; false when none is queued.
  bool RunCycle();
  int CyclesRun() const { return cycles_run_; }
  // Firmware upgrades that completed and changed the version.
  int Upgrades() const { return upgrades_; }

  UnitOptions options;
  UnitFaults faults;

 private:
  struct Config {
    bool valid = false;
    uint8_t family = 0;
    uint8_t code = 0;
    uint32_t chip_size = 0;
    uint32_t size_kb = 0;
    uint16_t crc16 = 0;
    uint16_t acc16 = 0;
    uint32_t acc32 = 0;
  };
  enum class RawKind { None, Download, Program };
  enum class Parse { Between, InFrame, Trailer };

  // Stream.
  void ParseByte(uint8_t b);
  void TakeRaw(std::span<const uint8_t>& bytes);
  void HandlePacket(const std::vector<uint8_t>& p);

  // Spoils the chip memory as chip_fault says (unit_commands.cpp).
  void SpoilChip();
  // Commands (unit_commands.cpp).
  void Dispatch(const std::vector<uint8_t>& p);
  void DownloadConfig(const std::vector<uint8_t>& p);
  void DataBlock(const std::vector<uint8_t>& p);
  void BulkStart(const std::vector<uint8_t>& p);
  void Reset(const std::vector<uint8_t>& p);
  void ChipCommand(const std::vector<uint8_t>& p);
  void ProgramBlock(const std::vector<uint8_t>& p);
  void BulkProgram(const std::vector<uint8_t>& p);
  void BulkRead(const std::vector<uint8_t>& p);
  void ReadBlock(const std::vector<uint8_t>& p);
  void MemoryRead(const std::vector<uint8_t>& p);
  void FirmwareBlock(const std::vector<uint8_t>& p);
  void FinishUpgrade();
  void Identify();
  void Report(uint8_t stage, uint8_t result, uint32_t v, bool chip_result = false);

  // Checks (unit_checks.cpp); each records what it finds and returns whether all held.
  bool Expect(bool ok, const std::string& what);
  bool CheckHeader(const std::vector<uint8_t>& p, uint16_t len, uint8_t flag);
  bool CheckPrefix(const std::vector<uint8_t>& p, size_t at, const char* where);
  bool CheckDownloadBlock(const std::vector<uint8_t>& p);
  bool CheckBulkStart(const std::vector<uint8_t>& p, uint32_t size_kb);
  bool CheckBulkRange(const std::vector<uint8_t>& p);
  bool CheckPosition(const std::vector<uint8_t>& p, uint32_t& next);
  static Config ReadConfig(const uint8_t* prefix);

  // Memory.
  void Configure(const Config& c);
  void Grow(uint64_t size);
  uint8_t MemoryAt(uint64_t adr) const { return adr < memory_.size() ? memory_[adr] : 0xFF; }

  // Replies (unit.cpp). Each returns true when the reply went out unaltered.
  static std::vector<uint8_t> Packet(const std::vector<uint8_t>& request,
                                     std::span<const uint8_t> payload, uint16_t index);
  bool Reply(const std::vector<uint8_t>& request, std::span<const uint8_t> payload, uint16_t index);
  bool ReplyCode(const std::vector<uint8_t>& request, uint8_t code);
  bool ReplyOk(const std::vector<uint8_t>& request) { return ReplyCode(request, options.ok_code); }
  // The result of a chip operation: a passing one may be drawn to fail.
  void ChipResult(const std::vector<uint8_t>& request, uint8_t code);
  bool Passes(uint8_t code) const { return code == 0x00 || code == 0x06; }
  // `failing`: the same reply carrying the NG code, sent instead when an NG is drawn.
  bool Emit(std::vector<uint8_t> packet, std::vector<uint8_t> failing = {});
  void EmitRaw(std::vector<uint8_t> bytes);
  // The fault drawn at rate for reply `no`; false when the reply is not to be sent.
  bool DrawSeeded(int no, std::vector<uint8_t>& packet, std::vector<uint8_t>& failing,
                  int& delay_ms, bool& clean);

  struct Out {
    std::vector<uint8_t> bytes;
    int delay_ms = 0;
  };
  std::vector<std::string> violations_;
  std::vector<ReceivedPacket> received_;
  std::deque<Out> out_;
  size_t out_offset_ = 0;
  int replies_ = 0;
  bool silent_ = false;   // a silence drawn at rate
  int silent_left_ = -1;  // replies it still swallows; -1: until a hang-up
  bool hangup_due_ = false;
  std::vector<InjectedFault> injected_;

  Parse parse_ = Parse::Between;
  std::vector<uint8_t> frame_;
  bool escaped_ = false;
  bool bad_escape_ = false;
  size_t trailer_seen_ = 0;
  bool stray_reported_ = false;

  RawKind raw_kind_ = RawKind::None;
  bool raw_armed_ = false;  // raw bytes follow once the trailer has gone by
  uint64_t raw_total_ = 0;
  uint64_t raw_pos_ = 0;
  uint32_t pair_sum_ = 0;
  uint64_t raw_received_ = 0;

  Config chip_;
  Config stored_cfg_;
  bool stored_bulk_ = false;
  uint32_t next_data_block_ = 0;
  uint32_t next_program_block_ = 0;
  uint32_t next_read_block_ = 0;
  uint32_t chip_size_ = 0;
  std::vector<uint8_t> memory_;
  std::vector<uint8_t> spare_;
  std::vector<uint8_t> stored_;

  bool stand_alone_ = false;
  int pending_cycles_ = 0;
  int cycles_run_ = 0;
  int fw_next_block_ = -1;  // -1: no upgrade under way
  uint8_t fw_count_ = 0;
  std::vector<uint8_t> fw_stream_;
  int upgrades_ = 0;
};

}  // namespace nx::sim
