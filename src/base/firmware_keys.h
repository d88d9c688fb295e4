// What the program and the programmer's firmware loader must agree on: the layout of
// the firmware image file and the masks of its signature and of the blocks on the wire.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nx::base {

// The image that start-up loads from the working folder and a firmware upgrade sends.
inline constexpr const char* kFirmwareFileName = "VRxNXPlus.VFR";

inline constexpr uint8_t FwSigMask = 0x5C;
inline constexpr char kFwSignature[] = "VR2xFmWr";
inline constexpr uint16_t kFwBase = 0x2000;

// Key pairs: blocks 2j and 2j + 1 use bytes 2j and 2j + 1. A block number never
// exceeds 55, since addresses are 16-bit and start at kFwBase.
inline constexpr std::array<uint8_t, 56> FwBlockKeys = {
    0x3A, 0xC5, 0x71, 0x1E, 0x9B, 0x64, 0x0D, 0xE2, 0x58, 0xA7, 0xB3, 0x4C, 0x26, 0xD9,
    0x8F, 0x70, 0x45, 0xBA, 0xE1, 0x1F, 0x6C, 0x93, 0x17, 0xE8, 0xAD, 0x52, 0x39, 0xC6,
    0x84, 0x7B, 0xF0, 0x0F, 0x5B, 0xA4, 0x2E, 0xD1, 0x97, 0x68, 0xC3, 0x3C, 0x0A, 0xF5,
    0x66, 0x99, 0xB8, 0x47, 0x13, 0xEC, 0x7E, 0x81, 0xD4, 0x2B, 0x49, 0xB6, 0xA1, 0x5E};

// Image file layout, in bytes.
inline constexpr size_t kFwSignatureAt = 0;
inline constexpr size_t kFwVersionAt = 10;
inline constexpr size_t kFwVersionLen = 22;
inline constexpr size_t kFwHeaderWordsAt = 32;  // M, FwEnd^M, -, -, FwLength^M
inline constexpr size_t kFwMaskedTextAt = 42;
inline constexpr size_t kFwMaskedTextLen = 64;
inline constexpr size_t kFwKeyAreaAt = 106;
inline constexpr size_t kFwKeyAreaLen = 3240;
inline constexpr size_t kFwPayloadAt = 3346;
inline constexpr size_t kFwTrailerLen = 838;
inline constexpr size_t kFwSumLen = 4;
inline constexpr size_t kFwKeyStreamLen = 4096;
inline constexpr size_t kFwImageSize = 65536;
// Every byte of an image but its payload.
inline constexpr size_t kFwOverhead = kFwPayloadAt + kFwTrailerLen + kFwSumLen;

// The key byte that masks payload byte t: bytes 0 and 2 of each group use the group's
// first key byte, bytes 1 and 3 its second; the key position wraps every 4096 bytes.
constexpr size_t FwKeyIndex(size_t t) {
  return 4 * ((t / 4) % 1024) + (t % 2);
}

// The key pair of block b.
constexpr std::array<uint8_t, 2> FwBlockKeyPair(uint8_t b) {
  const size_t at = (b & 0xFEu) % FwBlockKeys.size();
  return {FwBlockKeys[at], FwBlockKeys[at + 1]};
}

}  // namespace nx::base
