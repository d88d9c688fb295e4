// The unit's own work: firmware upgrades, and chips programmed stand-alone with their reports.
#include <algorithm>

#include "base/firmware_keys.h"
#include "core/firmware_image.h"
#include "core/unit.h"
#include "core/wire.h"

namespace nx::sim {

namespace {

// Handles the work the unit does for itself. Firmware blocks are checked, decoded and gathered in
// fw_stream_ until a reset packet calls FinishUpgrade, which takes over the new version.
// Stand-alone cycles are queued by that same reset packet or by AddCycles, and each RunCycle call
// copies the stored image to the chip and sends its reports through Report. fw_next_block_ is both
// the block expected next and, at -1, the sign that no upgrade is under way.
constexpr size_t kFirmwareBlock = 0x800;
constexpr uint8_t kBlockRejected = 0x31;
constexpr uint8_t kPassed = 0x06;
// Progress reports per stage of a cycle, however large the chip.
constexpr uint32_t kSteps = 8;

}  // namespace

void Unit::FirmwareBlock(const std::vector<uint8_t>& p) {
  // Byte 3 holds the block number here, so it is passed as its own expected flag and tested
  // against the address below.
  if (!CheckHeader(p, kFirmwareBlock, p[3])) {
    fw_next_block_ = -1;
    ReplyCode(p, 0x20);
    return;
  }
  const uint16_t adr = Get16(&p[1]);
  const int offset = adr - base::kFwBase;
  bool ok = Expect(offset >= 0 && offset % 1024 == 0,
                   "packet 0xB7: address " + std::to_string(adr) + " is not a block start");
  // Addresses advance by 1024 per block although each packet carries 2048 bytes.
  const auto block = static_cast<uint8_t>(offset / 1024);
  ok &= Expect(p[3] == block, "packet 0xB7: block number " + std::to_string(p[3]) + " at address " +
                                  std::to_string(adr));
  ok &= Expect(p[5] == 0x0F, "packet 0xB7: byte 5 is not 0x0F");
  if (ok && block == 0) {
    fw_next_block_ = 0;
    fw_count_ = p[4];
    fw_stream_.clear();
  }
  ok = ok &&
       Expect(fw_next_block_ == block,
              "packet 0xB7: block " + std::to_string(block) + " out of order") &&
       Expect(p[4] == fw_count_, "packet 0xB7: block count changed");
  const auto [k0, k1] = base::FwBlockKeyPair(block);
  const uint8_t* d = &p[8];
  // All 512 groups are tested before any is decoded, so fw_stream_ never holds part of a rejected
  // block.
  for (size_t g = 0; ok && g < kFirmwareBlock / 4; ++g) {
    ok = Expect(d[4 * g + 3] == k1,
                "packet 0xB7: group " + std::to_string(g) + " does not end with the block's key");
  }
  if (!ok) {
    // A damaged upgrade is never applied; the program starts again from block 0.
    fw_next_block_ = -1;
    ReplyCode(p, kBlockRejected);
    return;
  }
  // Each group gives three bytes and drops its key byte, so a block adds 1536.
  for (size_t g = 0; g < kFirmwareBlock / 4; ++g) {
    fw_stream_.push_back(d[4 * g] ^ k0);
    fw_stream_.push_back(d[4 * g + 1] ^ k1);
    fw_stream_.push_back(d[4 * g + 2] ^ k0);
  }
  ++fw_next_block_;
  ReplyOk(p);
}

void Unit::FinishUpgrade() {
  const auto fw = UnpackFirmware(fw_stream_);
  fw_next_block_ = -1;
  fw_stream_.clear();
  // An upgrade cut short stays unapplied; the 0x8A may be the off-line monitor's.
  if (!fw) return;
  std::string version = fw->version;
  if (!version.empty() && version[0] == 'V') version.erase(0, 1);
  options.version = version;
  options.model = "VarnixNX-Plus";
  ++upgrades_;
}

bool Unit::AddCycles(int count) {
  // False again after a new download, until the next 0x8A.
  if (!stand_alone_ || !stored_cfg_.valid || count <= 0) return false;
  pending_cycles_ += count;
  return true;
}

void Unit::Report(uint8_t stage, uint8_t result, uint32_t v, bool chip_result) {
  const auto build = [&](uint8_t code) {
    std::vector<uint8_t> r(8, 0);
    r[0] = 0xFD;
    r[1] = stage;
    r[2] = code;
    Put32(&r[3], v);
    uint8_t sum = 0;
    for (size_t i = 0; i < 7; ++i) sum = static_cast<uint8_t>(sum + r[i]);
    // Makes the eight bytes add up to 0 modulo 256: FD 10 00 with v = 1 sums to 0x0E, so the last
    // byte is 0xF2.
    r[7] = static_cast<uint8_t>(-sum);
    return r;
  };
  // The check byte covers the code, so a drawn failure needs a whole second packet.
  const bool may_fail = chip_result && Passes(result) && faults.rates.ng > 0;
  Emit(build(result), may_fail ? build(faults.rates.ng_code) : std::vector<uint8_t>{});
}

bool Unit::RunCycle() {
  if (pending_cycles_ <= 0) return false;
  --pending_cycles_;
  const int no = cycles_run_++;
  // A chosen failure changes only the final report; the chip is programmed all the same.
  const uint8_t result = no == options.cycle_fail_at ? options.cycle_fail_code : kPassed;

  Configure(stored_cfg_);
  const size_t size = std::min(stored_.size(), memory_.size());
  std::copy_n(stored_.begin(), size, memory_.begin());
  const auto blocks = static_cast<uint32_t>(std::max<size_t>(size / 4096, 1));
  // Between 1 and 8, so the divisions below never meet 0.
  const uint32_t steps = std::min(blocks, kSteps);

  Report(0x10, 0, blocks);
  Report(0x20, 0, 0);
  Report(0x30, 0, 0);
  // Programming reports carry a 16-bit position and total; verification one 32-bit count.
  const uint32_t total16 = std::min<uint32_t>(blocks, 0xFFFF);
  // With 2048 blocks, step 3 gives 3 * 2048 / 8 = 768, sent as 0x08000300.
  for (uint32_t i = 0; i < steps; ++i) Report(0x40, 0, (i * total16 / steps) | (total16 << 16));
  Report(0x70, 0, 0);
  for (uint32_t i = 0; i < steps; ++i)
    Report(0x78, 0, static_cast<uint32_t>(uint64_t{i} * blocks / steps));
  Report(0xF0, result, 0, true);
  return true;
}

}  // namespace nx::sim
