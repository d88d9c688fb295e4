// Names on the wire are cut at a character: a GBK double-byte character that does not
// fit its field is left out whole, never split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/packets.h"
#include "support/fakes.h"

namespace nxtest {
namespace {

struct TextCase {
  const char* name;
  std::string text;
  size_t width;
  std::string expected;  // the field's bytes, zero-padded to width
};

class PacketText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PacketText, FillsTheFieldWithWholeCharacters) {
  Harness h;
  const auto& c = GetParam();
  auto& p = h.s.Ch[0].PktBuf;
  p.fill(0xEE);
  link::PutPacketText(h.s, 0, c.text, 100, c.width);
  std::string want = c.expected;
  want.resize(c.width, '\0');
  EXPECT_EQ(std::string(p.begin() + 100, p.begin() + 100 + c.width), want);
  EXPECT_EQ(p[100 + c.width], 0xEE) << "nothing past the field";
}

const std::string kZhong = "\xD6\xD0";  // GBK for a double-byte character

INSTANTIATE_TEST_SUITE_P(
    Cases, PacketText,
    ::testing::Values(TextCase{"AsciiCutAtWidth", "ABCDEFGHIJKLMNOPQRST", 16, "ABCDEFGHIJKLMNOP"},
                      TextCase{"DoubleByteAcrossTheEndLeftOut", "ABCDEFGHIJKLMNO" + kZhong, 16,
                               "ABCDEFGHIJKLMNO"},
                      TextCase{"DoubleByteThatFitsKept", "ABCDEFGHIJKLMN" + kZhong + "Z", 16,
                               "ABCDEFGHIJKLMN" + kZhong},
                      TextCase{"AllDoubleByteOddWidth", kZhong + kZhong + kZhong, 5,
                               kZhong + kZhong},
                      TextCase{"EmptyIsQuestionMark", "", 4, "?"},
                      TextCase{"LoneLeadByteAtTheEndLeftOut", "AB\xD6", 8, "AB"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace nxtest
