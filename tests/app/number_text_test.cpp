/*
 * Checks how typed text becomes a number, in three stages of strictness. ParseNumberText reads
 * decimal or prefixed hexadecimal into 64 bits, ParseNumberField also demands that the value fits
 * a 32-bit field, and JudgeTypedNumber tells a finished number from one still being typed. Tables
 * of inputs drive most of the tests, and each failure prints the text concerned.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using nx::base::ParseNumberText;

// An empty value means the text must be refused, which keeps a refusal apart from a valid 0.
struct NumberCase {
  const char* text;
  std::optional<int64_t> value;
};

// The prefixes are 0x, x and $, with x in either case, and a sign goes before them: "-$10" is -16.
// Leading blanks are skipped. 0xFFFFFFFF stays 4294967295 here, as the result has 64 bits; it
// turns into -1 only in a signed field.
TEST(NumberText, ReadsDecimalAndPrefixedHexadecimal) {
  const NumberCase cases[] = {
      {"0", 0},
      {"162", 162},
      {"010", 10},  // a leading zero is not octal
      {"-1", -1},
      {"+7", 7},
      {"0xA0", 0xA0},
      {"0XA0", 0xA0},
      {"0xa0", 0xA0},
      {"xFF", 0xFF},
      {"XfF", 0xFF},
      {"$1234abcd", 0x1234ABCD},
      {"-0x10", -16},
      {"-$10", -16},
      {"  42", 42},
      {"0x00000000", 0},
      {"0xFFFFFFFF", 0xFFFFFFFF},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"0x7FFFFFFFFFFFFFFF", INT64_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNumberText(c.text), c.value) << '"' << c.text << '"';
  }
}

// Blanks are refused after the number though allowed before it, and a tab is refused even in
// front. Full-width digits are no digits. 9223372036854775808 and 0x8000000000000000 lie one past
// the largest value and must not wrap to a negative one.
TEST(NumberText, RejectsAnythingElse) {
  const char* bad[] = {
      "",
      " ",
      "-",
      "+",
      "0x",
      "$",
      "x",
      "A0",
      "0xG0",
      "12 ",
      "1 2",
      "12a",
      "0x-10",
      "--1",
      "+-1",
      "1.5",
      "\t12",
      "0b101",
      "0x1 ",
      "１２",
      "9223372036854775808",
      "0x8000000000000000",
      "-9223372036854775809",
      "99999999999999999999999",
  };
  for (const char* text : bad) {
    EXPECT_EQ(ParseNumberText(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(NumberText, StopsAtAnEmbeddedNul) {
  // The length 4 is passed explicitly, as a plain literal would end at the NUL and read as a valid
  // 12. The literal is split because "\03" would be one octal escape.
  EXPECT_EQ(ParseNumberText(std::string_view("12\0"
                                             "3",
                                             4)),
            std::nullopt);
}

TEST(NumberText, ErrorMessageNamesTheText) {
  EXPECT_EQ(nx::base::NotAnIntegerMessage("A0"), "'A0' is not a valid integer value");
  EXPECT_EQ(nx::base::NotAnIntegerMessage(""), "'' is not a valid integer value");
}

}  // namespace

namespace {

using nx::base::NumberField;
using nx::base::ParseNumberField;

struct FieldCase {
  const char* text;
  NumberField field;
  std::optional<int64_t> value;
};

// A signed field takes hexadecimal as a 32-bit pattern, so 0xFFFFFFFF gives -1 and 0x80000000 the
// smallest value. Decimal is held to the signed range, so 2147483648 is refused. An unsigned field
// refuses any negative number.
TEST(NumberField, TakesOnlyWhatFitsTheField) {
  constexpr auto U32 = NumberField::Unsigned32;
  constexpr auto S32 = NumberField::Signed32;
  const FieldCase cases[] = {
      {"4294967295", U32, 4294967295},
      {"0xFFFFFFFF", U32, 0xFFFFFFFF},
      {"9999999999", U32, std::nullopt},  // would have become 0x540BE3FF
      {"0x100000000", U32, std::nullopt},
      {"-1", U32, std::nullopt},
      {"0", U32, 0},
      {"2147483647", S32, 2147483647},
      {"-2147483648", S32, -2147483648LL},
      {"4294967295", S32, std::nullopt},  // would have become -1, the "off" address
      {"2147483648", S32, std::nullopt},
      {"0xFFFFFFFF", S32, -1},
      {"0x80000000", S32, INT32_MIN},
      {"0x1FFFFFFFF", S32, std::nullopt},
      {"-1", S32, -1},
      {"abc", U32, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNumberField(c.text, c.field), c.value)
        << '"' << c.text << "\" field " << static_cast<int>(c.field);
  }
}

// A box takes a key when what it then holds is a number of its field or may become one.
TEST(NumberField, TypedTextIsANumberTheStartOfOneOrNeither) {
  using nx::base::JudgeTypedNumber;
  using nx::base::TypedNumber;
  constexpr auto U32 = NumberField::Unsigned32;
  constexpr auto S32 = NumberField::Signed32;
  struct Case {
    const char* text;
    NumberField field;
    TypedNumber judged;
  };
  // Start covers text with no digit yet: nothing, a blank, a sign or a bare prefix. "-5" in an
  // unsigned field and 4294967296 are Neither, since further digits could not bring them back into
  // range.
  const Case cases[] = {
      {"0x12", U32, TypedNumber::Number}, {"$7F", S32, TypedNumber::Number},
      {"-16", S32, TypedNumber::Number},  {"", U32, TypedNumber::Start},
      {" ", U32, TypedNumber::Start},     {"0x", U32, TypedNumber::Start},
      {"$", S32, TypedNumber::Start},     {"-", S32, TypedNumber::Start},
      {"-0x", S32, TypedNumber::Start},   {"0xZ", U32, TypedNumber::Neither},
      {"12a", U32, TypedNumber::Neither}, {"4294967296", U32, TypedNumber::Neither},
      {"-5", U32, TypedNumber::Neither},  {"0x1FFFFFFFF", S32, TypedNumber::Neither},
      {"1.", S32, TypedNumber::Neither},  {"0x12 ", U32, TypedNumber::Neither},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JudgeTypedNumber(c.text, c.field), c.judged) << '"' << c.text << '"';
  }
}

}  // namespace
