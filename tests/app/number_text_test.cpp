#include "app/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using nx::app::ParseNumberText;

struct NumberCase {
  const char* text;
  std::optional<int64_t> value;
};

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
  EXPECT_EQ(ParseNumberText(std::string_view("12\0"
                                             "3",
                                             4)),
            std::nullopt);
}

TEST(NumberText, ErrorMessageNamesTheText) {
  EXPECT_EQ(nx::app::NotAnIntegerMessage("A0"), "'A0' is not a valid integer value");
  EXPECT_EQ(nx::app::NotAnIntegerMessage(""), "'' is not a valid integer value");
}

}  // namespace
