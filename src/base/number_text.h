// Numbers typed into boxes: signed, decimal, or hexadecimal after "$", "x", "X", "0x" or "0X".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nx::base {

// Leading blanks are skipped and a sign may precede the prefix; any other character, an
// empty text or a value beyond 64 bits gives no number. Callers keep the bits they need.
std::optional<int64_t> ParseNumberText(std::string_view text);

// What a box's number must fit.
enum class NumberField { Signed32, Unsigned32 };
// A number that fits the field: decimal within the field's range, hexadecimal up to its
// width (in a signed field 0xFFFFFFFF is -1). A wider number gives none, as bad text does.
std::optional<int64_t> ParseNumberField(std::string_view text, NumberField field);

// How typed text stands to a number of the field: one already, the start of one (typing
// more may make it one), or neither (no typing after it can).
enum class TypedNumber { Number, Start, Neither };
TypedNumber JudgeTypedNumber(std::string_view text, NumberField field);

// A serial number as the serial-number box shows it, e.g. 0x00001000.
std::string SerialNumberText(uint32_t number);

// The error message that stops a command when a box does not hold a number.
std::string NotAnIntegerMessage(std::string_view text);

}  // namespace nx::base
