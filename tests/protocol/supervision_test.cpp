// The timers: time-outs of busy channels, the pace of raw bursts, the end of raw reads.
#include "app/supervision.h"

#include <gtest/gtest.h>

#include "link/channel_ops.h"
#include "link/receive_path.h"
#include "support/chains.h"
#include "support/connected_fixture.h"
#include "support/fakes.h"

namespace nxtest {
namespace {

using namespace nx::link;

class Supervision : public ConnectedChannels {
 protected:
  // No reply is delivered between these ticks, so a busy channel can end only by running out of
  // time.
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) app::Timer1Timer(s);
  }
};

struct LapseCase {
  int channel;
  session::CurCmdValue cur_cmd;
  const char* line;
};

class Lapses : public Supervision, public ::testing::WithParamInterface<LapseCase> {};

TEST_P(Lapses, NameProgrammerOrChipAndEndTheOperation) {
  const int n = GetParam().channel;
  s.Ch[n].CurCmd = GetParam().cur_cmd;
  StartChannelOp(s, n, 500, 0);
  // A time-out of 500 lasts through 499 ticks and lapses on the 500th, which fixes the boundary
  // exactly.
  Ticks(499);
  EXPECT_EQ(s.Ch[n].Busy, 1);
  Ticks(1);
  EXPECT_EQ(s.Ch[n].Busy, 0);
  EXPECT_EQ(s.Ch[n].CurCmd, session::kCmdIdle);
  const auto& lines = s.Log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string("> 14:05:09 ") + GetParam().line);
  EXPECT_EQ(lines[1], std::string("> 14:05:09 C") + char('1' + n) + ": 操作失败！");
  const auto& gauge = n == 0 ? s.Ctl.GaugeBar1 : s.Ctl.GaugeBar2;
  EXPECT_TRUE(gauge.Red);
  EXPECT_EQ(gauge.Position, gauge.Max);
  // The lapse must end its own channel and leave the other alone.
  EXPECT_EQ(s.Ch[1 - n].Busy, 0);
}

// Downloads and block reads name the programmer in the message, while blank check, programming and
// verify name the chip.
INSTANTIATE_TEST_SUITE_P(
    Table, Lapses,
    ::testing::Values(LapseCase{0, session::kCmdDownloadConfig, "编程器1 ：操作超时！"},
                      LapseCase{1, session::kCmdDownloadBlock, "编程器2 ：操作超时！"},
                      LapseCase{0, session::kCmdReadBlock, "编程器1 ：操作超时！"},
                      LapseCase{0, session::kCmdBlankCheck, "芯片1 ：操作超时！"},
                      LapseCase{1, session::kCmdProgramBlock, "芯片2 ：操作超时！"},
                      LapseCase{1, session::kCmdVerify, "芯片2 ：操作超时！"}));

TEST_F(Supervision, ACounterAlreadyRunOutLapsesOnceAtTheNextTick) {
  s.Ch[0].CurCmd = session::kCmdErase;
  StartChannelOp(s, 0, 500, 0);
  // A counter that already stands at zero must count as run out at the next tick and not be passed
  // over.
  s.Ch[0].TimeOut = 0;
  Ticks(5);
  EXPECT_EQ(s.Ch[0].Busy, 0);
  EXPECT_EQ(s.Log.Lines().size(), 2u) << "one lapse, then the idle channel is left alone";
}

TEST_F(Supervision, ATickingGaugeShowsElapsedTime) {
  s.Ch[1].GaugeTick = 1;
  StartChannelOp(s, 1, 500, 0);
  const int start = s.Ctl.GaugeBar2.Position;
  Ticks(10);
  EXPECT_EQ(s.Ctl.GaugeBar2.Position, start + 10);
  EXPECT_EQ(s.Ctl.GaugeBar1.Position, 0);
}

TEST_F(Supervision, BulkProgrammingSendsOneBurstPerTickFromTheStart) {
  ChooseChip(s, "32M Bits(32Mbit)");
  LoadPattern(s, 4 * 1024 * 1024, 1);
  for (int n = 0; n < 2; ++n) {
    StartChannelOp(s, n, 500, 4096);
    // A raw push is marked by RawPush with Busy clear, because these bursts are paced by Timer2
    // and do not wait for replies.
    s.Ch[n].RawPush = 1;
    s.Ch[n].Busy = 0;
  }
  // 4 MiB in bursts of 32768 bytes makes 128 bursts. The gauge moves 32 for each and so reaches
  // 4096, the end given to StartChannelOp.
  for (int tick = 0; tick < 128; ++tick) {
    app::Timer2Timer(s);
    ASSERT_EQ(h.port1.written.size(), static_cast<size_t>(tick + 1));
    ASSERT_EQ(h.port2.written.size(), static_cast<size_t>(tick + 1));
    EXPECT_EQ(s.Ctl.GaugeBar1.Position, tick * 32 + 32);
  }
  EXPECT_EQ(h.port1.written[0][0], s.Data.DataBuf.At(0));
  EXPECT_EQ(h.port1.written[127][5], s.Data.DataBuf.At(127 * 32768 + 5));
  EXPECT_EQ(s.Ch[0].RawPush, 1);
  app::Timer2Timer(s);  // the push ends; without Auto the operation succeeds at once
  EXPECT_EQ(s.Ch[0].RawPush, 0);
  EXPECT_EQ(h.port1.written.size(), 128u);
  EXPECT_EQ(s.Log.Lines().back(), "> 14:05:09 C2: 操作成功！");
}

TEST_F(Supervision, AutoGoesOnToVerifyAfterTheLastBurst) {
  s.Ch[0].AutoSeq = 1;
  s.Ch[0].RawPush = 1;
  // With the current address already at the end, nothing is left to push and the next tick has to
  // close the push.
  s.Ch[0].CurAdr = s.Ch[0].EndAdr = 64;
  app::Timer2Timer(s);
  EXPECT_EQ(s.Ch[0].CurCmd, session::kCmdVerify);
  EXPECT_EQ(s.Ch[0].Busy, 1);
  // The allowance grows with the size; in whole numbers 64 / 3 is 21, which gives 521.
  EXPECT_EQ(s.Ch[0].TimeOut, 64 / 3 + 500);
  ASSERT_EQ(h.port1.written.size(), 1u);
  EXPECT_EQ(h.port1.written[0][1], 0x93);
  EXPECT_EQ(h.port1.written[0][2], 0x33);
}

TEST_F(Supervision, NoTickRunsInsideAnotherEvent) {
  s.Ch[0].CurCmd = session::kCmdErase;
  // A time-out of one tick makes the channel lapse at the first tick that is let through.
  StartChannelOp(s, 0, 1, 0);
  s.Ch[1].RawPush = 1;
  {
    // While the scope is open both timers must return without acting: the counter does not run
    // down and no burst is sent. Once it closes, a single tick is enough for the lapse.
    EventScope scope(s);
    app::Timer1Timer(s);
    app::Timer2Timer(s);
  }
  EXPECT_EQ(s.Ch[0].Busy, 1);
  EXPECT_TRUE(h.port2.written.empty());
  app::Timer1Timer(s);
  EXPECT_EQ(s.Ch[0].Busy, 0);
}

}  // namespace
}  // namespace nxtest
