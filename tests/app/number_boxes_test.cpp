// Numbers typed into the serial-number boxes must fit the field they fill: a wider one
// stops the command before any packet, like text that is no number.
#include <gtest/gtest.h>

#include <string>

#include "app/commands.h"
#include "support/fakes.h"

namespace nxtest {
namespace {

struct BoxCase {
  const char* name;
  session::TextBox session::Controls::*box;
  const char* text;
  const char* caption;  // the box as the message names it
};

class WideNumber : public ::testing::TestWithParam<BoxCase> {
 protected:
  void SetUp() override {
    session::ResetSession(s);
    h.port1.open = h.port2.open = true;
    for (auto& ch : s.Ch) ch.Connected = 1;
    s.ChipSelected = 1;
    s.DataLoaded = 1;
    s.Ctl.CheckBoxSN.Checked = true;
  }
  Harness h;
  session::Session& s = h.s;
};

// The message once named the text alone; it names the box too, and the log keeps it.
TEST_P(WideNumber, StopsAutoWithTheErrorNamingTheBoxAndTheText) {
  (s.Ctl.*(GetParam().box)).Text = GetParam().text;
  app::SpdBtnAutoPClick(s);
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  const std::string message =
      std::string(GetParam().caption) + "中的\"" + GetParam().text + "\"不是有效的整数！";
  EXPECT_EQ(h.ui.error_boxes[0], message);
  ASSERT_FALSE(s.Log.Lines().empty());
  EXPECT_TRUE(s.Log.Lines().back().ends_with(" " + message)) << s.Log.Lines().back();
  EXPECT_TRUE(h.port1.written.empty());
  EXPECT_TRUE(h.port2.written.empty());
  EXPECT_EQ(s.Ch[0].Busy + s.Ch[1].Busy, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, WideNumber,
    ::testing::Values(
        BoxCase{"SerialNumberPastUnsigned32", &session::Controls::SNEdit, "9999999999",
                "序列号初值"},
        BoxCase{"SerialNumberHexPast32Bits", &session::Controls::SNEdit, "0x100000000",
                "序列号初值"},
        BoxCase{"SerialNumberNotHex", &session::Controls::SNEdit, "0xZZ12", "序列号初值"},
        BoxCase{"AddressPastSigned32", &session::Controls::AddrEdit, "4294967295", "序列号地址"},
        BoxCase{"StepPast32Bits", &session::Controls::GainEdit, "0x1FFFFFFFF", "序列号增量"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace nxtest
