// Hex conversion of the data-file loaders. The conversion does not validate ('G' gives 16
// and a blank gives 0xF0); the loaders learn whether the characters were hex digits in the
// same pass (DecodeHexBytes), or check them with AllHexDigits.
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

constexpr bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

namespace detail {
constexpr std::array<uint8_t, 256> MakeDigitTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = HexDigitValue(static_cast<char>(i));
  return t;
}
inline constexpr std::array<uint8_t, 256> kDigitValue = MakeDigitTable();

// 1 for each character that is no hex digit: OR-ed over a run and tested once, so that the
// check costs no branch per character.
constexpr std::array<uint8_t, 256> MakeNotHexTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = IsHexDigit(static_cast<char>(i)) ? 0 : 1;
  return t;
}
inline constexpr std::array<uint8_t, 256> kNotHex = MakeNotHexTable();
}  // namespace detail

inline uint8_t HexByteValue(char high, char low) {
  return static_cast<uint8_t>((detail::kDigitValue[static_cast<uint8_t>(high)] << 4) +
                              detail::kDigitValue[static_cast<uint8_t>(low)]);
}

// Whether the n characters at p are all hex digits: a record with any other character is
// refused rather than read by the rule above.
inline bool AllHexDigits(const char* p, size_t n) {
  uint8_t bad = 0;
  for (size_t i = 0; i < n; ++i) bad |= detail::kNotHex[static_cast<uint8_t>(p[i])];
  return bad == 0;
}

// HexByteValue of the two characters at p[0], p[1].
inline uint8_t HexByteAt(const char* p) {
  return HexByteValue(p[0], p[1]);
}

}  // namespace nx::data
