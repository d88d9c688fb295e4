// Firmware image files "VRxNXPlus.VFR", as a vendor would make them, and the unit's own
// firmware format inside their payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nx::sim {

// The parts of an image file; the rest (masks, key area, filler) follows from `seed`.
struct FirmwareFileParts {
  std::string version;           // stored plain at offset 10, at most 22 bytes
  std::vector<uint8_t> payload;  // the unmasked payload; its size is FwLength
  uint16_t fw_end = 0x2400;
  uint16_t header_mask = 0x6A5D;
  uint32_t seed = 1;
};

// A complete file with signature, masked header words, masked payload and byte sum.
std::vector<uint8_t> BuildFirmwareFile(const FirmwareFileParts& parts);

// The unit's firmware: a header ("NXFW", version text, length, byte sum) and the content.
// In the payload each 4-byte group carries three bytes of it, since the fourth byte of a
// group never goes over the wire.
struct Firmware {
  std::string version;  // as the image names it, e.g. "V3.05"
  std::vector<uint8_t> content;
};
inline constexpr size_t kFirmwareHeaderLen = 36;
// The largest content whose image still fits the program's 64 KB image memory.
inline constexpr size_t kMaxFirmwareContent = 45972;

// The payload (bytes of 4-byte groups) for `fw`.
std::vector<uint8_t> PackFirmware(const Firmware& fw);
// The firmware in the three-byte stream a unit receives; nothing when incomplete or damaged.
std::optional<Firmware> UnpackFirmware(std::span<const uint8_t> stream);

// The image file for a version text ("3.05" or "V3.05") and a content; empty with
// `error` set when they do not fit.
std::vector<uint8_t> MakeFirmwareImage(std::string_view version, std::span<const uint8_t> content,
                                       std::string& error);

}  // namespace nx::sim
