// The pace of the supervision timers: the program's own without the test setting, N times
// as fast with it, and never faster than Timer1's millisecond.
#include "qt/supervision_timers.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <string>

#include "support/fakes.h"

namespace {

struct PaceCase {
  const char* name;
  const char* setting;  // nullptr: not set
  int timer1_ms;
  int timer2_ms;
};

class TimerPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(TimerPace, FollowsTheSpeedupSetting) {
  const auto& c = GetParam();
  // The variable must be set before the timers are built and is removed right after, so a later
  // test in the same process starts without it. The else branch also clears a value inherited from
  // the environment.
  if (c.setting) {
    qputenv(nx::qt::kTimerSpeedupVariable, c.setting);
  } else {
    qunsetenv(nx::qt::kTimerSpeedupVariable);
  }
  nxtest::Harness h;
  QObject owner;
  nx::qt::SupervisionTimers timers(h.s, &owner);
  qunsetenv(nx::qt::kTimerSpeedupVariable);
  auto* timer1 = owner.findChild<QTimer*>("Timer1");
  auto* timer2 = owner.findChild<QTimer*>("Timer2");
  // Fatal rather than EXPECT, because both pointers are dereferenced below.
  ASSERT_TRUE(timer1 && timer2);
  EXPECT_TRUE(timer1->isActive() && timer2->isActive());
  EXPECT_EQ(timer1->interval(), c.timer1_ms);
  EXPECT_EQ(timer2->interval(), c.timer2_ms);
}

// A setting of 10 gives 10 / 10 = 1 and 170 / 10 = 17. A setting of 50 would push the first
// interval below 1 ms, so the factor stops at ten for both timers and their 1 to 17 ratio holds.
INSTANTIATE_TEST_SUITE_P(
    Settings, TimerPace,
    ::testing::Values(PaceCase{"Unset", nullptr, 10, 170}, PaceCase{"Ten", "10", 1, 17},
                      PaceCase{"Five", "5", 2, 34}, PaceCase{"One", "1", 10, 170},
                      PaceCase{"Zero", "0", 10, 170}, PaceCase{"Negative", "-4", 10, 170},
                      PaceCase{"NotANumber", "fast", 10, 170},
                      PaceCase{"BeyondAMillisecondATick", "50", 1, 17}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
