// Every supervised state has a running time-out of its own: a busy channel whose count was
// left at 0 or below still lapses, and the raw read's pause never lowers the count that
// supervises an operation of channel 1.
#include <gtest/gtest.h>

#include <string>

#include "app/supervision.h"
#include "link/channel_ops.h"
#include "session/channel_state.h"
#include "session/panels.h"
#include "support/fakes.h"

namespace nxtest {
namespace {

using namespace nx::link;

class Timeouts : public ::testing::Test {
 protected:
  void SetUp() override {
    session::ResetSession(s);
    s.Chip.ChipSize = 64 * 1024;
    s.Chip.ChipSizeKB = 64;
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) app::Timer1Timer(s);
  }
  std::string Last() const { return s.Log.Lines().back(); }

  Harness h;
  session::Session& s = h.s;
};

class LeftCount : public Timeouts, public ::testing::WithParamInterface<int32_t> {};

TEST_P(LeftCount, OnABusyChannelLapsesAtTheNextTick) {
  s.Ch[0].CurCmd = session::kCmdVerify;
  StartChannelOp(s, 0, 500, 0);
  s.Ch[0].TimeOut = GetParam();
  Ticks(1);
  EXPECT_EQ(s.Ch[0].Busy, 0);
  EXPECT_EQ(s.Ch[0].CurCmd, session::kCmdIdle);
  ASSERT_GE(s.Log.Lines().size(), 2u);
  EXPECT_EQ(s.Log.Lines()[0], "> 14:05:09 芯片1 ：操作超时！");
  EXPECT_EQ(Last(), "> 14:05:09 C1: 操作失败！");
}

INSTANTIATE_TEST_SUITE_P(Counts, LeftCount, ::testing::Values(0, -1, -19732));

TEST_F(Timeouts, ARawReadAndABusyOperationOfChannel1CountApart) {
  s.ReadLen = 64 * 1024;
  s.RawRead = 1;
  s.RawTimeOut = 100;
  s.Ch[0].CurCmd = session::kCmdVerify;
  StartChannelOp(s, 0, 300, 0);

  Ticks(100);
  EXPECT_EQ(s.RawRead, 0);
  EXPECT_EQ(Last(), "> 14:05:09 C1: 读取芯片数据操作超时！");
  EXPECT_EQ(s.Ch[0].Busy, 1);
  EXPECT_EQ(s.Ch[0].TimeOut, 200);

  Ticks(199);
  EXPECT_EQ(s.Ch[0].Busy, 1);
  Ticks(1);
  EXPECT_EQ(s.Ch[0].Busy, 0);
  EXPECT_EQ(Last(), "> 14:05:09 C1: 操作失败！");
}

TEST_F(Timeouts, ARawReadWhosePauseCountWasLeftAtZeroEndsAtTheNextTick) {
  s.ReadLen = 64 * 1024;
  s.RawRead = 1;
  s.RawTimeOut = 0;
  Ticks(1);
  EXPECT_EQ(s.RawRead, 0);
  EXPECT_EQ(Last(), "> 14:05:09 C1: 读取芯片数据操作超时！");
}

// A unit that leaves an operation unanswered is lost to its channel's panel until it is
// used again; the other channel is not.
TEST_F(Timeouts, AnUnansweredOperationShowsItsUnitLostUntilTheNextOne) {
  for (auto& ch : s.Ch) ch.Connected = 1;
  s.Ch[0].CurCmd = session::kCmdVerify;
  StartChannelOp(s, 0, 5, 0);
  EXPECT_EQ(session::StatusOf(s, 0), session::ChannelStatus::Busy);
  Ticks(5);
  EXPECT_EQ(session::StatusOf(s, 0), session::ChannelStatus::Lost);
  EXPECT_EQ(session::StatusOf(s, 1), session::ChannelStatus::Idle);
  StartChannelOp(s, 0, 5, 0);
  EXPECT_EQ(session::StatusOf(s, 0), session::ChannelStatus::Busy);
  ReportChannelResult(s, 0, false);
  EXPECT_EQ(session::StatusOf(s, 0), session::ChannelStatus::Idle);
}

}  // namespace
}  // namespace nxtest
