// Any file as the firmware image: nothing is read or written outside a buffer, a file
// that is accepted is one whose lengths lie inside it and whose firmware ends within its
// payload, and an upgrade from an accepted image sends well-formed blocks of that payload
// and ends.
//
// The first input byte chooses a mode; bit 0 repairs the signature and the sum so that
// the unmasking and the upgrade behind the checks are reached as well.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "data/firmware.h"
#include "link/codec.h"
#include "link/firmware_upgrade.h"
#include "link/reply_routes.h"
#include "session/session.h"
#include "support/quiet_seams.h"

namespace {

using namespace nx;

using World = nxtest::QuietSession<nxtest::CopyingPort>;

uint16_t Word(const std::vector<uint8_t>& f, size_t at) {
  return static_cast<uint16_t>(f[at] | (f[at + 1] << 8));
}

void Repair(std::vector<uint8_t>& f) {
  if (f.size() < base::kFwOverhead) return;
  for (size_t i = 0; i < 8; ++i) f[i] = base::kFwSignature[i] ^ base::FwSigMask;
  const uint16_t m = Word(f, base::kFwHeaderWordsAt);
  const size_t payload = ((Word(f, base::kFwHeaderWordsAt + 8) ^ m) + 15u) / 16 * 16;
  const size_t at = base::kFwPayloadAt + payload + base::kFwTrailerLen;
  if (at + 4 > f.size()) return;
  // Every byte before the sum counts, but the two after the signature.
  const uint32_t sum = base::ByteSum32(f, 0, at - 1) - f[8] - f[9];
  for (size_t i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(sum >> (8 * i));
}

}  // namespace

// What an input leaves in the session (log lines, the last frame) is freed before the next
// one: libFuzzer runs a whole leak check after every input that freed less than it took,
// which cut this target to a tenth of its rate.
struct Leftovers {
  World& world;
  ~Leftovers() {
    world.session->Log.Clear();
    world.port1.kept = {};
    world.port2.kept = {};
  }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static World world;
  // Kept from input to input: under ASan a fresh buffer each time cost an allocation and
  // its pages' faults, more than the checks themselves.
  static std::vector<uint8_t> file, frame, packet(8192);
  const Leftovers leftovers{world};
  session::Session& s = *world.session;
  file.assign(data + 1, data + size);
  if (data[0] & 1) Repair(file);

  s.FirmwareLoaded = data::CheckFirmwareImage(s.Fw, file);
  // The version test never reads past the text it is given.
  const std::string_view text(reinterpret_cast<const char*>(file.data()),
                              std::min<size_t>(file.size(), 64));
  (void)data::VersionIsOlder(s, text);
  if (s.FirmwareLoaded == 0) return 0;

  const uint16_t m = Word(file, base::kFwHeaderWordsAt);
  const size_t length = Word(file, base::kFwHeaderWordsAt + 8) ^ m;
  const size_t payload = (length + 15) / 16 * 16;
  if (base::kFwOverhead + payload > file.size() || s.Fw.FwEnd <= s.Fw.FwBase ||
      2u * (s.Fw.FwEnd - s.Fw.FwBase) > payload) {
    __builtin_trap();
  }
  // The whole upgrade on channel 1, every block acknowledged: a block per 2 KiB of the
  // payload at most.
  const int most = static_cast<int>((payload + 2047) / 2048);
  auto& ch = s.Ch[0];
  ch.Busy = 0;
  ch.RxCount = 0;
  link::StartFirmwareUpgrade(s, 0);
  int blocks = 0;
  while (ch.CurCmd == session::kCmdFirmwareBlock) {
    const auto& sent = world.port1.kept;
    frame.assign(sent.begin(), sent.end());
    uint16_t count = static_cast<uint16_t>(frame.size());
    uint16_t len = 0;
    if (link::SlipDecode(frame, count, packet, len) != link::kDecodeOk || len != 2058 ||
        packet[0] != link::kPktFirmwareBlock || ++blocks > most) {
      __builtin_trap();
    }
    link::ContinueFirmwareUpgrade(s, 0);
  }
  if (ch.Busy != 0) __builtin_trap();
  return 0;
}
