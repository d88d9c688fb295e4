/*
 * Builds firmware image files and converts firmware to and from the form their payload carries.
 * MakeFirmwareImage checks the sizes, has PackFirmware lay out the content and passes the parts to
 * BuildFirmwareFile, which masks them and adds the sum. UnpackFirmware starts from the three-byte
 * stream, with the fourth byte of each group already dropped. The filler comes from one seeded
 * sequence, so equal parts give an identical file.
 */
#include "core/firmware_image.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/firmware_keys.h"
#include "core/wire.h"

namespace nx::sim {

namespace {

using namespace nx::base;

constexpr char kMagic[4] = {'N', 'X', 'F', 'W'};
constexpr size_t kVersionField = 24;

// Filler that looks like data: a small linear congruential sequence.
class Filler {
 public:
  explicit Filler(uint32_t seed) : x_(seed * 2654435761u + 1) {}
  uint8_t Next() {
    x_ = x_ * 1664525u + 1013904223u;
    // The high byte is used because the low bits of such a sequence repeat after short periods.
    return static_cast<uint8_t>(x_ >> 24);
  }

 private:
  uint32_t x_;
};

}  // namespace

std::vector<uint8_t> BuildFirmwareFile(const FirmwareFileParts& parts) {
  // The length field has 16 bits, so a longer payload is cut here without an error.
  const size_t length = std::min<size_t>(parts.payload.size(), 0xFFFF);
  // Rounded up to whole 16-byte blocks: 17 becomes 32, and 0 stays 0.
  const size_t stored = (length + 15) / 16 * 16;
  std::vector<uint8_t> f(base::kFwOverhead + stored, 0);
  Filler fill(parts.seed);

  for (size_t i = 0; i < 8; ++i)
    f[base::kFwSignatureAt + i] = base::kFwSignature[i] ^ base::FwSigMask;
  f[8] = fill.Next();  // not counted in the sum
  f[9] = fill.Next();
  std::copy_n(parts.version.begin(), std::min(parts.version.size(), base::kFwVersionLen),
              f.begin() + base::kFwVersionAt);
  const uint16_t m = parts.header_mask;
  uint8_t* words = &f[base::kFwHeaderWordsAt];
  // The mask itself is stored first, so that a reader can unmask the words after it. The order of
  // the fill.Next calls settles the file's bytes.
  Put16(words, m);
  Put16(words + 2, parts.fw_end ^ m);
  Put16(words + 4, fill.Next() ^ m);
  Put16(words + 6, fill.Next() ^ m);
  Put16(words + 8, static_cast<uint16_t>(length) ^ m);
  for (size_t i = 0; i < base::kFwMaskedTextLen; ++i) f[base::kFwMaskedTextAt + i] = fill.Next();

  std::array<uint8_t, base::kFwKeyStreamLen> keys{};
  for (size_t i = 0; i < base::kFwKeyAreaLen; ++i)
    keys[i] = f[base::kFwKeyAreaAt + i] = fill.Next();
  for (size_t t = 0; t < stored; ++t) {
    // The padding is masked like the payload, as zeros.
    const uint8_t plain = t < length ? parts.payload[t] : 0;
    f[base::kFwPayloadAt + t] = plain ^ keys[base::FwKeyIndex(t)];
  }
  const size_t trailer = base::kFwPayloadAt + stored;
  for (size_t i = 0; i < base::kFwTrailerLen; ++i) f[trailer + i] = fill.Next();

  const auto bytes = std::span<const uint8_t>(f);
  // The second span starts at byte 10 and stops just before the sum's own place, hence the 10
  // taken off its count.
  const uint32_t sum =
      Sum32(bytes.first(8)) + Sum32(bytes.subspan(10, trailer + base::kFwTrailerLen - 10));
  Put32(&f[trailer + base::kFwTrailerLen], sum);
  return f;
}

std::vector<uint8_t> PackFirmware(const Firmware& fw) {
  std::vector<uint8_t> stream(kFirmwareHeaderLen, 0);
  std::memcpy(stream.data(), kMagic, sizeof kMagic);
  // At most 23 characters are copied, so the 24-byte field keeps a closing zero.
  std::copy_n(fw.version.begin(), std::min(fw.version.size(), kVersionField - 1),
              stream.begin() + 4);
  Put32(&stream[28], static_cast<uint32_t>(fw.content.size()));
  Put32(&stream[32], Sum32(fw.content));
  stream.insert(stream.end(), fw.content.begin(), fw.content.end());

  const size_t groups = (stream.size() + 2) / 3;
  std::vector<uint8_t> payload(4 * groups, 0);
  // Stream byte 5 goes to group 1, place 2, which is payload byte 6; every fourth byte stays 0.
  for (size_t i = 0; i < stream.size(); ++i) payload[4 * (i / 3) + i % 3] = stream[i];
  return payload;
}

std::optional<Firmware> UnpackFirmware(std::span<const uint8_t> stream) {
  if (stream.size() < kFirmwareHeaderLen ||
      !std::equal(std::begin(kMagic), std::end(kMagic), stream.begin())) {
    return std::nullopt;
  }
  const uint32_t length = Get32(&stream[28]);
  // The size was checked above, so this subtraction cannot wrap. Bytes beyond the stated length
  // are ignored.
  if (length > stream.size() - kFirmwareHeaderLen) return std::nullopt;
  const auto content = stream.subspan(kFirmwareHeaderLen, length);
  if (Sum32(content) != Get32(&stream[32])) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(&stream[4]);
  Firmware fw;
  fw.version.assign(text, strnlen(text, kVersionField));
  fw.content.assign(content.begin(), content.end());
  return fw;
}

std::vector<uint8_t> MakeFirmwareImage(std::string_view version, std::span<const uint8_t> content,
                                       std::string& error) {
  std::string text(version);
  // The V goes in before the length check, so it counts towards the limit.
  if (text.empty() || text[0] != 'V') text.insert(text.begin(), 'V');
  if (text.size() > base::kFwVersionLen) {
    error = "the version text has more than 22 characters";
    return {};
  }
  if (content.size() > kMaxFirmwareContent) {
    error = "the payload has more than " + std::to_string(kMaxFirmwareContent) + " bytes";
    return {};
  }
  FirmwareFileParts parts;
  parts.version = text;
  parts.payload = PackFirmware({text, {content.begin(), content.end()}});
  // The end advances by one per two payload bytes: 3 bytes of content make a 39-byte stream, 13
  // groups, 52 payload bytes and an end of kFwBase + 26.
  parts.fw_end = static_cast<uint16_t>(base::kFwBase + parts.payload.size() / 2);
  parts.seed = Sum32(content) ^ static_cast<uint32_t>(content.size());
  return BuildFirmwareFile(parts);
}

}  // namespace nx::sim
