/*
 * Turns typed text into numbers and judges half-typed text, with Parse as the one reader behind it
 * all. Parse also reports whether the text was hexadecimal, because ParseNumberField accepts a bit
 * pattern in that case only. JudgeTypedNumber builds on both, and two small functions make display
 * texts.
 */
#include "base/number_text.h"

#include <cstdio>

namespace nx::base {

namespace {

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  // In base 10 'a' gives 10, which is not below the base, so it is refused like any other stray
  // character.
  return v < base ? v : -1;
}

}  // namespace

namespace {

std::optional<int64_t> Parse(std::string_view text, bool& hex) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  int base = 10;
  hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A bare sign or prefix ends here, which JudgeTypedNumber relies on to tell a start from a
  // number.
  if (i == text.size()) return std::nullopt;

  // Accumulated as a magnitude so that the most negative value still fits.
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
  const uint64_t limit = negative ? kMaxPositive + 1 : kMaxPositive;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i], base);
    if (d < 0) return std::nullopt;
    // Tested before multiplying, so nothing wraps: with INT64_MAX as the limit, after
    // 922337203685477580 a digit 7 passes and an 8 is refused.
    if (magnitude > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) {
      return std::nullopt;
    }
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  hex = base == 16;
  if (!negative) return static_cast<int64_t>(magnitude);
  // This magnitude has no positive int64_t that could be negated.
  if (magnitude == kMaxPositive + 1) return INT64_MIN;
  return -static_cast<int64_t>(magnitude);
}

}  // namespace

std::optional<int64_t> ParseNumberText(std::string_view text) {
  bool hex = false;
  return Parse(text, hex);
}

std::optional<int64_t> ParseNumberField(std::string_view text, NumberField field) {
  bool hex = false;
  const auto value = Parse(text, hex);
  if (!value) return std::nullopt;
  constexpr int64_t unsigned_max = UINT32_MAX;
  if (field == NumberField::Signed32) {
    // Hexadecimal gives the bit pattern: 0xFFFFFFFF is -1.
    if (hex && *value > INT32_MAX && *value <= unsigned_max) {
      return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(*value)));
    }
    if (*value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return value;
  }
  if (*value < 0 || *value > unsigned_max) return std::nullopt;
  return value;
}

TypedNumber JudgeTypedNumber(std::string_view text, NumberField field) {
  if (ParseNumberField(text, field)) return TypedNumber::Number;
  bool hex = false;
  // A number too wide for the field only grows with more digits.
  if (Parse(text, hex)) return TypedNumber::Neither;
  // One more digit completes "-", "$" or "0x", so these are starts; "12z" still fails.
  std::string more(text);
  more += '0';
  return Parse(more, hex) ? TypedNumber::Start : TypedNumber::Neither;
}

std::string SerialNumberText(uint32_t number) {
  // Ten characters and the terminating zero.
  char text[11];
  std::snprintf(text, sizeof text, "0x%.8x", number);
  return text;
}

std::string NotAnIntegerMessage(std::string_view text) {
  std::string message = "'";
  message += text;
  message += "' is not a valid integer value";
  return message;
}

}  // namespace nx::base
