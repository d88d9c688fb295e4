// Hex conversion of the data-file loaders. The conversion does not validate ('G' gives 16
// and a blank gives 0xF0); the loaders check the characters with AllHexDigits first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nx::data {

constexpr uint8_t HexDigitValue(char c) {
  const auto u = static_cast<uint8_t>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<uint8_t>(u - 0x41 + 10);
  if (u >= 'a' && u <= 'z') return static_cast<uint8_t>(u - 0x61 + 10);
  return static_cast<uint8_t>(u - 0x30);
}

namespace detail {
constexpr std::array<uint8_t, 256> MakeDigitTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = HexDigitValue(static_cast<char>(i));
  return t;
}
inline constexpr std::array<uint8_t, 256> kDigitValue = MakeDigitTable();
}  // namespace detail

inline uint8_t HexByteValue(char high, char low) {
  return static_cast<uint8_t>((detail::kDigitValue[static_cast<uint8_t>(high)] << 4) +
                              detail::kDigitValue[static_cast<uint8_t>(low)]);
}

constexpr bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether the n characters at p are all hex digits: a record with any other character is
// refused rather than read by the rule above.
inline bool AllHexDigits(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (!IsHexDigit(p[i])) return false;
  }
  return true;
}

// HexByteValue of the two characters at p[0], p[1].
inline uint8_t HexByteAt(const char* p) {
  return HexByteValue(p[0], p[1]);
}

}  // namespace nx::data
