// Setting window controls by name: the value lands in the control, the window's handler
// runs when the control changed, and a control the window hides or disables is refused.
#include "cli/controls.h"

#include <gtest/gtest.h>

#include "session/session.h"
#include "support/chains.h"
#include "support/fakes.h"

namespace {

using namespace nx;
using nxtest::Harness;

void Set(session::Session& s, cli::DialogAnswers& answers, const char* name, const char* value) {
  const auto* control = cli::FindControl(name);
  ASSERT_NE(control, nullptr) << name;
  std::string why;
  const auto v = cli::ParseControlValue(*control, value, why);
  ASSERT_TRUE(v) << why;
  ASSERT_EQ(cli::WhyUnavailable(s, *control), "") << name;
  cli::ApplyControl(s, answers, *control, *v);
}

TEST(SetControl, EveryControlNamesAFieldOfTheRecord) {
  Harness h;
  for (const auto& c : cli::SettableControls()) {
    ASSERT_NE(c.State, nullptr) << c.Name;
    EXPECT_NE(c.State(h.s.Ctl), nullptr) << c.Name;
    EXPECT_EQ(cli::FindControl(c.Name), &c);
  }
}

TEST(SetControl, SerialNumberBoxesAreRefusedUntilSerialNumbersAreOn) {
  Harness h;
  session::ResetSession(h.s);
  cli::DialogAnswers answers;
  const auto* sn = cli::FindControl("SNEdit");
  EXPECT_NE(cli::WhyUnavailable(h.s, *sn).find("disables it now"), std::string::npos);
  Set(h.s, answers, "CheckBoxSN", "1");
  EXPECT_EQ(cli::WhyUnavailable(h.s, *sn), "");
  Set(h.s, answers, "SNEdit", "0x100");
  EXPECT_EQ(h.s.Ctl.SNEdit.Text, "0x100");
}

TEST(SetControl, ChipOptionsAreRefusedWhileTheChipHidesThem) {
  Harness h;
  session::ResetSession(h.s);
  cli::DialogAnswers answers;
  const auto* wrp = cli::FindControl("CheckBoxWRP");
  EXPECT_NE(cli::WhyUnavailable(h.s, *wrp).find("hides it now"), std::string::npos);
  nxtest::ChooseChip(h.s, "GT34C04-xxx");  // SPD
  Set(h.s, answers, "CheckBoxWRP", "on");
  EXPECT_TRUE(h.s.Ctl.CheckBoxWRP.Checked);
}

TEST(SetControl, TheHandlerRunsOnlyWhenTheControlChanges) {
  Harness h;
  session::ResetSession(h.s);
  cli::DialogAnswers answers;
  // RadioGrpCreatClick resets the mode to "new file" each time it runs.
  Set(h.s, answers, "RadioGrpCreat", "1");
  Set(h.s, answers, "RadioGrpMod", "2");
  Set(h.s, answers, "RadioGrpCreat", "1");
  EXPECT_EQ(h.s.Ctl.LogCfgForm.RadioGrpMod.ItemIndex, 2);
  // SpinEditNumbChange ticks the limit box along with the value.
  Set(h.s, answers, "SpinEditNumb", "10");
  EXPECT_TRUE(h.s.Ctl.ChkBoxNumb.Checked);
  // The voltage group's click sets the voltage bits.
  Set(h.s, answers, "RadioGpVolt", "1.8V");
  EXPECT_EQ(h.s.Ctl.RadioGpVolt.ItemIndex, 2);
}

TEST(SetControl, TheReadSizeChoiceWaitsForItsDialog) {
  Harness h;
  session::ResetSession(h.s);
  cli::DialogAnswers answers;
  Set(h.s, answers, "RadioBtnRFIL", "1");
  EXPECT_EQ(answers.ReadFileSize, true);
  Set(h.s, answers, "RadioBtnRFIL", "0");
  EXPECT_EQ(answers.ReadFileSize, false);
  Set(h.s, answers, "RadioBtnRCP", "0");
  EXPECT_EQ(answers.ReadFileSize, true);
}

}  // namespace
