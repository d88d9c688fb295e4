// Writing Intel HEX, S-record and TI-TXT text for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/text_format.h"

namespace nxtest {

inline std::string HexPairs(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (uint8_t b : bytes) out += nx::base::Format("%02X", b);
  return out;
}

// One Intel HEX record with a correct checksum.
inline std::string HexRecord(uint8_t type, uint16_t address, const std::vector<uint8_t>& data) {
  // The length field is one byte, so `data` may hold at most 255 bytes; 256 would be written as
  // length 0.
  std::vector<uint8_t> all = {static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8),
                              static_cast<uint8_t>(address), type};
  all.insert(all.end(), data.begin(), data.end());
  uint8_t sum = 0;
  for (uint8_t b : all) sum = static_cast<uint8_t>(sum + b);
  // The negated sum makes all bytes of the record add up to 0 modulo 256. `HexLinear(1)` sums 02
  // 00 00 04 00 01 to 07, so the checksum is F9 and the text is ":020000040001F9", without a line
  // end.
  all.push_back(static_cast<uint8_t>(-sum));
  return ":" + HexPairs(all);
}

// Carries only the low 16 address bits; data above 64 KiB needs a `HexLinear` record before it to
// set the upper half.
inline std::string HexData(uint16_t address, const std::vector<uint8_t>& data) {
  return HexRecord(0x00, address, data);
}

inline std::string HexLinear(uint16_t upper) {
  return HexRecord(0x04, 0, {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)});
}

// One S-record of type '0'..'9' with an address of `address_len` bytes.
inline std::string SRecord(char type, int address_len, uint32_t address,
                           const std::vector<uint8_t>& data) {
  // The count covers the address, the data and the checksum byte, hence the + 1.
  std::vector<uint8_t> all = {static_cast<uint8_t>(address_len + data.size() + 1)};
  for (int i = address_len - 1; i >= 0; --i)
    all.push_back(static_cast<uint8_t>(address >> (8 * i)));
  all.insert(all.end(), data.begin(), data.end());
  uint8_t sum = 0;
  for (uint8_t b : all) sum = static_cast<uint8_t>(sum + b);
  // Ones' complement here, unlike Intel HEX. `SRecord('1', 2, 0x1234, {0xAB})` sums 04 12 34 AB to
  // F5, so it ends in 0A.
  all.push_back(static_cast<uint8_t>(~sum));
  return std::string("S") + type + HexPairs(all);
}

}  // namespace nxtest
