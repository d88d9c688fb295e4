// What the unit insists on in every packet it receives.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/text_format.h"
#include "core/unit.h"
#include "core/wire.h"

namespace nx::sim {

namespace {

// Tests incoming packets field by field and leaves a text in violations_ for each rule broken, so
// the exchange can go on while the breaches pile up. The command handlers run the header check
// first and refuse the packet if it fails; what the later prefix, block and position checks find
// is recorded, and the packet is still carried out. Checks with several tests join them with &=
// rather than &&, so one packet can yield several violations. ReadConfig judges nothing: it turns
// the prefix that CheckPrefix examines into a Config.
bool KnownFamily(uint8_t f) {
  static constexpr uint8_t kFamilies[] = {0, 1, 3, 5, 7, 9, 11, 16, 18, 32, 160, 176, 192, 208};
  return std::find(std::begin(kFamilies), std::end(kFamilies), f) != std::end(kFamilies);
}

bool AllZero(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

bool NoFillerAbove254(const uint8_t* p, size_t n) {
  return std::none_of(p, p + n, [](uint8_t b) { return b == 0xFF; });
}

bool OnOff(uint8_t b) {
  return b == 0 || b == 15;
}

// A text field: at least one character, then zero padding only.
bool PaddedText(const uint8_t* p, size_t width) {
  if (p[0] == 0) return false;
  const uint8_t* end = std::find(p, p + width, 0);
  // A text as wide as the field leaves end at p + width, so AllZero sees no bytes and the field
  // passes. "AB", 0, "C" fails on the C.
  return AllZero(end, static_cast<size_t>(p + width - end));
}

std::string Hex(unsigned v) {
  return nx::base::Format("0x%02X", v);
}

}  // namespace

bool Unit::Expect(bool ok, const std::string& what) {
  if (!ok) violations_.push_back(what);
  return ok;
}

bool Unit::CheckHeader(const std::vector<uint8_t>& p, uint16_t len, uint8_t flag) {
  const std::string cmd = "packet " + Hex(p[0]);
  bool ok = Expect(Get16(&p[6]) == len, cmd + ": payload length " + std::to_string(Get16(&p[6])) +
                                            ", expected " + std::to_string(len));
  ok &= Expect(p[3] == flag, cmd + ": flag byte " + Hex(p[3]) + ", expected " + Hex(flag));
  return ok;
}

// The prefix starts the payload of chip packets (at = 8) but follows the four tag bytes in a
// download block (at = 12). Offsets in q count from the prefix, offsets in p from the packet
// header.
bool Unit::CheckPrefix(const std::vector<uint8_t>& p, size_t at, const char* where) {
  const uint8_t* q = &p[at];
  const std::string w = std::string(where) + " prefix: ";
  const uint8_t family = q[4];
  bool ok = Expect(q[0] == 0, w + "byte 0 is not 0");
  ok &= Expect(q[3] == 0x20, w + "byte 3 is not 0x20");
  ok &= Expect(q[4] == p[4] && q[5] == p[5], w + "family or chip code differ from the header");
  ok &= Expect(KnownFamily(family), w + "unknown family " + std::to_string(family));
  ok &= Expect(q[6] != 0xFF && Get16(q + 10) != 0xFFFF, w + "filler out of range");
  ok &= Expect(OnOff(q[7]), w + "AutoDetect is neither 0 nor 15");
  ok &= Expect(q[12] == (family < 160 ? 1 : 0), w + "FlashClass does not match the family");
  ok &= Expect(q[13] == 0 && q[42] == 0 && q[43] == 0, w + "reserved bytes are not 0");
  // Bits 1 and 3 must be clear, and bits 0 and 2 may not both be set: 0x04 passes, 0x02 and 0x05
  // fail.
  ok &= Expect((q[24] & 0x0A) == 0 && (q[24] & 0x05) != 0x05, w + "OpFlags " + Hex(q[24]));
  if (family == 208) {
    ok &= Expect((q[23] & 0x7F) == 0, w + "StepFlags " + Hex(q[23]) + " for family 208");
  } else {
    // Bits 5 and 6 must be clear and bit 2 must equal bit 7: 0x84 and 0x00 pass, 0x80 and 0x04
    // fail.
    ok &= Expect((q[23] & 0x60) == 0 && ((q[23] >> 2) & 1) == (q[23] >> 7),
                 w + "StepFlags " + Hex(q[23]));
  }
  if (family >= 208) {
    ok &= Expect(q[25] == 200, w + "ClockCode " + std::to_string(q[25]) + ", expected 200");
  } else {
    ok &= Expect(q[25] == 250 || q[25] == 50 || q[25] == 15 || q[25] == 5,
                 w + "ClockCode " + std::to_string(q[25]));
  }
  ok &= Expect(Get16(q + 28) == (Get32(q + 44) & 0xFFFF),
               w + "ChipAcc16 is not ChipAcc32's low half");
  return ok;
}

bool Unit::CheckDownloadBlock(const std::vector<uint8_t>& p) {
  const uint8_t* b = &p[8];
  bool ok = Expect(std::memcmp(b, "QKVN", 4) == 0, "download block: tag is not QKVN");
  ok &= CheckPrefix(p, 12, "download block");
  ok &= Expect(OnOff(b[52]), "download block: SnOn is neither 0 nor 15");
  ok &= Expect(b[53] == 4, "download block: SnLength " + std::to_string(b[53]));
  ok &= Expect(b[52] != 0 || Get32(b + 56) == 0xFFFFFFFF,
               "download block: serial-number address set while serial numbers are off");
  ok &= Expect(OnOff(b[68]), "download block: CountLimitOn is neither 0 nor 15");
  ok &= Expect(
      NoFillerAbove254(b + 64, 4) && NoFillerAbove254(b + 82, 2) && NoFillerAbove254(b + 148, 101),
      "download block: filler out of range");
  ok &= Expect(PaddedText(b + 84, 16), "download block: chip name field");
  ok &= Expect(PaddedText(b + 100, 48), "download block: file name field");
  ok &= Expect(Get16(b + 256) == Check16(std::span<const uint8_t>(b, 256)),
               "download block: check value at 256");
  uint16_t sum = 0;
  // The sum runs over 258 bytes, so it includes the check value at 256; a sender has to fill in
  // that value before it adds up the sum.
  for (size_t i = 0; i < 258; ++i) sum = static_cast<uint16_t>(sum + b[i]);
  ok &= Expect(Get16(b + 258) == sum, "download block: sum at 258");
  return ok;
}

bool Unit::CheckBulkStart(const std::vector<uint8_t>& p, uint32_t size_kb) {
  const uint8_t* b = &p[8];
  const std::string w = "bulk-start block of " + Hex(p[0]) + ": ";
  bool ok = true;
  // Blocks are 64 KB, rounded up: 100 KB needs (100 + 63) / 64 = 2. A size of 0 means the caller
  // has no size to compare with, as in the short form of packet 0x96.
  if (size_kb != 0) {
    ok &= Expect(Get16(b) == (size_kb + 63) / 64,
                 w + std::to_string(Get16(b)) + " blocks for " + std::to_string(size_kb) + " KB");
  }
  ok &= Expect(AllZero(b + 2, 4) && AllZero(b + 8, 8), w + "bytes that must be 0");
  ok &= Expect(Get16(b + 6) == 0x79E0, w + "constant word");
  return ok;
}

bool Unit::CheckBulkRange(const std::vector<uint8_t>& p) {
  const uint8_t* b = &p[8];
  const uint32_t size = Get32(b + 48);
  const std::string w = "bulk-range block of " + Hex(p[0]) + ": ";
  // Only the low 16 bits of the KB count are compared, because the prefix field holds no more: 64
  // MB is 65536 KB and matches a field of 0.
  bool ok = Expect(size % 1024 == 0 && ((size / 1024) & 0xFFFF) == Get16(b + 20),
                   w + "size " + std::to_string(size) + " is not ChipSizeKB x 1024");
  ok &= Expect(AllZero(b + 52, 12), w + "bytes 52-63 are not 0");
  return ok;
}

bool Unit::CheckPosition(const std::vector<uint8_t>& p, uint32_t& next) {
  const uint16_t index = Get16(&p[1]);
  // Position 0 starts a new run; otherwise blocks come in order, 4 KB apart.
  const bool ok = Expect(index == 0 || index == next, "packet " + Hex(p[0]) + ": position " +
                                                          std::to_string(index) + ", expected " +
                                                          std::to_string(next));
  // next moves on from the received index even after a mismatch, so one gap is reported once: 0,
  // 4, 12, 16 records a violation for 12 only. Being 32 bits wide, it becomes 65536 after index
  // 65532, and then only position 0 is accepted.
  next = index + 4u;
  return ok;
}

Unit::Config Unit::ReadConfig(const uint8_t* q) {
  Config c;
  c.valid = true;
  c.family = q[4];
  c.code = q[5];
  c.chip_size = Get32(q + 16);
  c.size_kb = Get16(q + 20);
  // ChipSizeKB travels as its low 16 bits; 64 MB wraps to 0.
  if (c.size_kb == 0 && c.chip_size >= 0x4000000) c.size_kb = c.chip_size / 1024;
  c.crc16 = Get16(q + 26);
  c.acc16 = Get16(q + 28);
  c.acc32 = Get32(q + 44);
  return c;
}

}  // namespace nx::sim
