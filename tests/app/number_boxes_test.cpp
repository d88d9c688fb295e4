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
  app::TextBox app::Controls::*box;
  const char* text;
};

class WideNumber : public ::testing::TestWithParam<BoxCase> {
 protected:
  void SetUp() override {
    app::ResetSession(s);
    h.port1.open = h.port2.open = true;
    for (auto& ch : s.Ch) ch.Connected = 1;
    s.ChipSelected = 1;
    s.DataLoaded = 1;
    s.Ctl.CheckBoxSN.Checked = true;
  }
  Harness h;
  app::Session& s = h.s;
};

TEST_P(WideNumber, StopsAutoWithTheErrorNamingTheText) {
  (s.Ctl.*(GetParam().box)).Text = GetParam().text;
  app::SpdBtnAutoPClick(s);
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_EQ(h.ui.error_boxes[0],
            std::string("'") + GetParam().text + "' is not a valid integer value");
  EXPECT_TRUE(h.port1.written.empty());
  EXPECT_TRUE(h.port2.written.empty());
  EXPECT_EQ(s.Ch[0].Busy + s.Ch[1].Busy, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, WideNumber,
    ::testing::Values(BoxCase{"SerialNumberPastUnsigned32", &app::Controls::SNEdit, "9999999999"},
                      BoxCase{"SerialNumberHexPast32Bits", &app::Controls::SNEdit, "0x100000000"},
                      BoxCase{"AddressPastSigned32", &app::Controls::AddrEdit, "4294967295"},
                      BoxCase{"StepPast32Bits", &app::Controls::GainEdit, "0x1FFFFFFFF"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace nxtest
