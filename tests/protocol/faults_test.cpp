// A unit that misbehaves: every fault ends its channel as the operator is meant to see
// it, leaves the channel idle and usable, and leaves the other channel alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/commands.h"
#include "app/supervision.h"
#include "data/data_summary.h"
#include "link/packets.h"
#include "link/receive_path.h"
#include "rig.h"
#include "session/channel_state.h"

namespace nxtest {
namespace {

using session::kCmdIdle;

// Makes a simulated unit misbehave in a chosen way and checks how its channel ends, while the
// other channel usually works on beside it. A test sets the faults of a unit, starts a command,
// runs the rig and compares gauges, log lines and error boxes with the expected ending. Faults are
// placed by the number of the reply, counted from 0 over the life of the unit, so they must be set
// before the reply they concern. Several tests then remove the fault and program again to show
// that the channel was left in working order.
class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    ChooseChip(s, "W25x05xx");
    LoadPattern(s, 64 * 1024, 7);
    // A read below family 32 asks for its size: the chip's, as the operator chooses it.
    rig.ui.on_modal = [this](seams::Dialog d) {
      EXPECT_EQ(d, seams::Dialog::ReadSize);
      return AnswerReadSize(s, false);
    };
  }
  // Covers two endings. An empty message means a lapse: no error box, and the failure line comes
  // last. Otherwise there is exactly one box, and its text follows the failure line in the log.
  // The box count covers both channels, so a test in which both fail with a box cannot use this.
  void ExpectFailed(int n, const std::string& message) {
    const auto& ch = s.Ch[n];
    EXPECT_EQ(ch.CurCmd, kCmdIdle);
    EXPECT_EQ(ch.Busy, 0);
    const auto& gauge = n == 0 ? s.Ctl.GaugeBar1 : s.Ctl.GaugeBar2;
    EXPECT_TRUE(gauge.Red);
    EXPECT_EQ(gauge.Position, gauge.Max);
    const auto lines = rig.ChannelLines(n);
    if (message.empty()) {
      EXPECT_TRUE(rig.ui.error_boxes.empty());
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), "操作失败！");
      return;
    }
    ASSERT_EQ(rig.ui.error_boxes.size(), 1u);
    EXPECT_EQ(rig.ui.error_boxes[0], message);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.end()[-2], "操作失败！");
    EXPECT_EQ(lines.back(), message);
  }
  // Does not look at the error boxes, because in these tests the other channel may well have
  // raised one.
  void ExpectSucceeded(int n) {
    EXPECT_EQ(s.Ch[n].CurCmd, kCmdIdle);
    EXPECT_EQ(s.Ch[n].Busy, 0);
    EXPECT_FALSE((n == 0 ? s.Ctl.GaugeBar1 : s.Ctl.GaugeBar2).Red);
    const auto lines = rig.ChannelLines(n);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "操作成功！");
    EXPECT_TRUE(rig.unit(n).Violations().empty()) << rig.unit(n).Violations().front();
  }
  // The channel works again once the unit behaves (the other channel programs beside it).
  void ExpectUsable(int n) {
    // Faults, boxes and log are cleared first, so what is checked below comes from the new run.
    // The replies already sent still count, and a unit set to stay silent would otherwise remain
    // so.
    rig.unit(n).faults = {};
    rig.ui.error_boxes.clear();
    s.Log.Clear();
    app::SpdBtnProgClick(s);
    ASSERT_TRUE(rig.Busy(n));
    ASSERT_GE(rig.Run(), 0);
    ExpectSucceeded(n);
    EXPECT_TRUE(rig.ChipMatchesBuffer(n, 64 * 1024));
  }
  // Insists that both channels start: a fault test proves nothing about the other channel if that
  // one was idle.
  void ProgramBoth() {
    app::SpdBtnProgClick(s);
    ASSERT_TRUE(rig.Busy(0) && rig.Busy(1));
    ASSERT_GE(rig.Run(), 0);
  }

  Rig rig;
  session::Session& s = rig.s;
};

struct ErrorCase {
  uint8_t code;
  const char* message;
};

class ErrorCodes : public Faults, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorCodes, EndTheOperationWithTheCodesMessage) {
  // Replies 0 to 2 are good and the fourth is the error. The unit must then have received exactly
  // 4 of the 16 blocks: nothing more is sent after an error.
  rig.unit1.faults.error_at = 3;
  rig.unit1.faults.error_code = GetParam().code;
  ProgramBoth();
  ExpectFailed(0, GetParam().message);
  EXPECT_EQ(rig.unit1.Received().size(), 4u);
  ExpectSucceeded(1);
  EXPECT_TRUE(rig.ChipMatchesBuffer(1, 64 * 1024));
  ExpectUsable(0);
}

// The last two codes have no text of their own and get a general message with the code in decimal
// after a 0: 0x77 is 119 and appears as 0119, 0x15 is 21 and appears as 021.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorCodes,
    ::testing::Values(ErrorCase{0x20, "数据包错误！"}, ErrorCase{0x23, "数据包校验错误！"},
                      ErrorCase{0x25, "不认识的命令！"}, ErrorCase{0x2C, "Flash Memory错误！"},
                      ErrorCase{0x2D, "写Flash Memory错误！"}, ErrorCase{0x31, "数据校验错误！"},
                      ErrorCase{0x34, "芯片校验和不正确！"}, ErrorCase{0x36, "芯片类型不正确！"},
                      ErrorCase{0x38, "芯片厂家型号不正确！"}, ErrorCase{0x40, "命令执行超时!"},
                      ErrorCase{0x43, "通讯等待超时!"}, ErrorCase{0x45, "命令执行错误"},
                      ErrorCase{0x60, "接口错误或芯片未连接！"},
                      ErrorCase{0x77, "操作失败！错误代码: 0119"},
                      ErrorCase{0x15, "操作失败！错误代码: 021"}));

TEST_F(Faults, AWrongCheckValueIsAPacketCheckError) {
  // Spoils the very first reply. The message is the same as the one for error code 0x23, though
  // here the unit reports no error.
  rig.unit2.faults.bad_check_at = 0;
  ProgramBoth();
  ExpectFailed(1, "数据包校验错误！");
  ExpectSucceeded(0);
  ExpectUsable(1);
}

TEST_F(Faults, BlankCheckTellsAFailureFromANotBlankChip) {
  rig.unit1.faults.bad_check_at = 0;
  rig.unit2.faults.error_at = 0;
  rig.unit2.faults.error_code = 0x60;
  app::BlankCheck1Click(s);
  ASSERT_TRUE(rig.Busy(0) && rig.Busy(1));
  ASSERT_GE(rig.Run(), 0);
  // Both channels fail, so there are two boxes and ExpectFailed does not fit. Neither log may
  // contain a line about a blank chip, since neither unit gave a usable answer.
  EXPECT_EQ(rig.ui.error_boxes,
            (std::vector<std::string>{"数据包校验错误！", "接口错误或芯片未连接！"}));
  EXPECT_EQ(rig.ChannelLines(0), (std::vector<std::string>{"操作失败！", "数据包校验错误！"}));
  EXPECT_EQ(rig.ChannelLines(1),
            (std::vector<std::string>{"操作失败！", "接口错误或芯片未连接！"}));
}

struct SilenceCase {
  const char* name;
  void (*command)(session::Session&);
  // Number of the first reply withheld: 0 is silence from the start, 5 means that replies 0 to 4
  // still arrive.
  int silent_from;
  const char* lapse_line;
};

class Silence : public Faults, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(Silence, LapsesAfterFiveSecondsWithTheLineOfItsKind) {
  rig.unit1.faults.silent_from = GetParam().silent_from;
  // Channel 2's chip already holds the data, so its verify passes too.
  rig.unit2.SetChip(s.Chip.ChipFamily, 64 * 1024);
  auto data = s.Data.DataBuf.View(0, 64 * 1024);
  std::copy(data.begin(), data.end(), rig.unit2.Memory().begin());
  GetParam().command(s);
  ASSERT_TRUE(rig.Busy(0) && rig.Busy(1));
  const int ticks = rig.Run();
  // Five seconds after the last chunk (a verify waits a little longer).
  ASSERT_GE(ticks, 500);
  // A tick is 10 ms, so the lapse has to fall between 5.0 and 5.3 seconds.
  EXPECT_LE(ticks, 530);
  const auto lines = rig.Lines();
  // Searched for in the whole log: the lapse line names its channel in its own words and does not
  // carry the prefix, such as C2:, that other lines have.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), GetParam().lapse_line), 1);
  ExpectFailed(0, "");
  ExpectSucceeded(1);
  ExpectUsable(0);
}

// A download waits for the programmer and the other commands for the chip, and the lapse line
// names one or the other. The midway cases show that the wait begins anew after replies that did
// arrive.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Silence,
    ::testing::Values(SilenceCase{"Download", app::SpdBtnDownLoadClick, 0, "编程器1 ：操作超时！"},
                      SilenceCase{"DownloadMidway", app::SpdBtnDownLoadClick, 5,
                                  "编程器1 ：操作超时！"},
                      SilenceCase{"Program", app::SpdBtnProgClick, 0, "芯片1 ：操作超时！"},
                      SilenceCase{"ProgramMidway", app::SpdBtnProgClick, 9, "芯片1 ：操作超时！"},
                      SilenceCase{"Verify", app::SpdBtnVerifyClick, 0, "芯片1 ：操作超时！"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Faults, AnEraseLapsesAfterItsOwnTimeOut) {
  // With this setting the erase has to lapse at exactly 500 ticks; the other kinds are allowed 500
  // to 530.
  s.Chip.EraseTime = 100;
  rig.unit2.faults.silent_from = 0;
  rig.LeaveUnidentified(0);
  app::SpdBtnEraseClick(s);
  ASSERT_TRUE(rig.Busy(1));
  EXPECT_EQ(rig.Run(), 500);
  EXPECT_EQ(rig.Lines().back(), "C2: 操作失败！");
  EXPECT_EQ(rig.Lines().end()[-2], "芯片2 ：操作超时！");
}

TEST_F(Faults, AReplyAfterTheLapseIsIgnored) {
  rig.unit1.faults.silent_from = 0;
  rig.LeaveUnidentified(1);
  app::SpdBtnProgClick(s);
  ASSERT_TRUE(rig.Busy(0));
  ASSERT_GE(rig.Run(), 0);
  const auto lines = s.Log.Lines().size();
  rig.unit1.faults = {};
  // Makes the next reply an error. If the idle channel still handled replies, a box and new log
  // lines would appear, so their absence shows that the reply was dropped.
  rig.unit1.faults.error_at = rig.unit1.RepliesSent();
  link::SendChipCommand(s, 0, 0x93, 0x35);  // the unit answers; nobody waits for it
  // Hands over what is waiting without a full run, as no operation is in progress.
  rig.Deliver();
  EXPECT_EQ(s.Log.Lines().size(), lines);
  EXPECT_TRUE(rig.ui.error_boxes.empty());
  EXPECT_EQ(s.Ch[0].CurCmd, kCmdIdle);
}

TEST_F(Faults, NoiseBeforeAFrameIsSkipped) {
  rig.unit1.faults.noise_at = 0;
  rig.unit2.faults.noise_at = 7;
  ProgramBoth();
  ExpectSucceeded(0);
  ExpectSucceeded(1);
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, 64 * 1024));
}

TEST_F(Faults, RepliesSplitIntoSmallChunksStillDrive) {
  // Chunks this small cut frames at changing places, so the receiver has to carry a partial frame
  // from one chunk to the next.
  rig.unit1.faults.split = 3;
  rig.unit2.faults.split = 7;
  rig.unit1.SetChip(s.Chip.ChipFamily, 64 * 1024);
  // A period of 253 does not divide the block size: byte 4096 is 48 where byte 0 is 0. A 4 KB
  // block stored at the wrong position would therefore differ.
  for (size_t i = 0; i < 64 * 1024; ++i) rig.unit1.Memory()[i] = static_cast<uint8_t>(i % 253);
  // The read keeps channel 1 busy, so Erase starts channel 2 alone.
  app::SpeedButtonRDClick(s);
  app::SpdBtnEraseClick(s);
  ASSERT_TRUE(rig.Busy(0) && rig.Busy(1));
  ASSERT_EQ(s.Ch[0].CurCmd, session::kCmdReadBlock);
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  ExpectSucceeded(1);
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, 64 * 1024));
}

TEST_F(Faults, MergedRepliesAreHandledInOrder) {
  rig.LeaveUnidentified(1);
  app::SpdBtnDownLoadClick(s);
  ASSERT_TRUE(rig.Busy(0));
  ASSERT_GE(rig.Run(), 0);
  // Wipes the data that were downloaded, so a match at the end can come just from the read.
  // Merging is switched on after the download, which serves to give the unit a stored image.
  s.Data.DataBuf.Fill(0, 64 * 1024, 0);
  rig.unit1.faults.merge = true;
  app::ReadIntMemClick(s);
  ASSERT_TRUE(rig.Busy(0));
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  EXPECT_EQ(rig.unit1.Stored().size(), 64u * 1024);
  auto back = s.Data.DataBuf.View(0, 64 * 1024);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), rig.unit1.Stored().begin()));
}

TEST_F(Faults, ABulkReadReplySharingItsChunkWithTheStreamLosesNoByte) {
  ChooseChip(s, "8M Bits(8Mbit)");
  rig.unit1.SetChip(s.Chip.ChipFamily, 1024 * 1024);
  // Neighbouring bytes differ by 31, so one lost byte at the start of the stream would shift and
  // spoil everything after it. The pattern repeats every 256 bytes, and a loss of that size would
  // show in RawCount instead.
  for (size_t i = 0; i < 1024 * 1024; ++i) rig.unit1.Memory()[i] = static_cast<uint8_t>(i * 31);
  rig.unit1.faults.merge = true;
  app::SpeedButtonRDClick(s);
  ASSERT_EQ(s.ReadLen, 1024u * 1024);
  ASSERT_GE(rig.Run(), 0);
  EXPECT_EQ(s.RawCount, 1024u * 1024);
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, 1024 * 1024));
  EXPECT_EQ(rig.ChannelLines(0), (std::vector<std::string>{"目标芯片数据已读出。"}));
}

TEST_F(Faults, ARawStreamThatStopsShortTimesOut) {
  ChooseChip(s, "8M Bits(8Mbit)");
  rig.unit1.SetChip(s.Chip.ChipFamily, 1024 * 1024);
  rig.unit1.faults.raw_stop_after = 300000;
  // Cleared so that the final check can tell that a stream cut short does not mark the buffer as
  // loaded.
  s.DataLoaded = 0;
  app::SpeedButtonRDClick(s);
  ASSERT_EQ(s.ReadLen, 1024u * 1024);
  const int ticks = rig.Run();
  // 100 ticks is one second, far less than the five seconds allowed for a reply.
  EXPECT_EQ(ticks, 100);
  EXPECT_EQ(s.RawCount, 300000u);
  EXPECT_EQ(rig.ChannelLines(0), (std::vector<std::string>{"读取芯片数据操作超时！"}));
  EXPECT_EQ(s.DataLoaded, 0);
}

TEST_F(Faults, ARawStreamThatStopsAtTheReadLengthEndsAfterItsPause) {
  ChooseChip(s, "8M Bits(8Mbit)");
  // A file that ends at 600100 bytes, its range trimmed to its data; the operator reads
  // by the loaded file's size, which the trimmed range rounds up to 600320 bytes, short
  // of the whole kilobytes the unit is asked to stream.
  s.Data.DataBuf.Fill(0, 1024 * 1024, 0xFF);
  LoadPattern(s, 600100, 8);
  // A byte other than 0xFF at the very end keeps the trim from moving further down. 600100 then
  // rounds up to the next multiple of 256: 2345 * 256 = 600320.
  s.Data.DataBuf.Set(600099, 0x00);
  data::TrimToActualData(s);
  ASSERT_EQ(s.Chip.ChipSize, 600320u);
  rig.ui.on_modal = [this](seams::Dialog) { return AnswerReadSize(s, true); };
  rig.unit1.SetChip(s.Chip.ChipFamily, 1024 * 1024);
  // 600320 bytes is 586.25 KB, so the unit is asked for 587 KB, or 601088 bytes. Stopping 768
  // bytes short of that still fills the read length, so this counts as a finished read and not as
  // a time-out.
  rig.unit1.faults.raw_stop_after = 600320;
  app::SpeedButtonRDClick(s);
  ASSERT_EQ(s.ReadLen, 600320u);
  EXPECT_EQ(rig.Run(), 100);
  // Not the line of a stream that runs to its end: that one closes with a full stop, this one with
  // an exclamation mark.
  EXPECT_EQ(rig.ChannelLines(0), (std::vector<std::string>{"目标芯片数据已读出!"}));
  EXPECT_EQ(s.Ctl.GaugeBar1.Position, s.Ctl.GaugeBar1.Max);
  EXPECT_EQ(s.Ctl.GaugeBar1.Max, 587);
}

TEST_F(Faults, ABulkDownloadSumThatDisagreesFails) {
  ChooseChip(s, "8M Bits(8Mbit)");
  LoadPattern(s, 1024 * 1024, 8);
  rig.unit1.faults.bad_sum_at = 5;
  app::SpdBtnDownLoadClick(s);
  ASSERT_TRUE(rig.Busy(0) && rig.Busy(1));
  ASSERT_GE(rig.Run(), 0);
  ExpectFailed(0, "数据校验错误！");
  // Sums are compared for every 64 KB, counted from 0. The one numbered 5 is the sixth, and
  // nothing may be sent after it.
  EXPECT_EQ(rig.unit1.RawBytesReceived(), 6u * 64 * 1024);
  ExpectSucceeded(1);
}

TEST_F(Faults, AVerifyThatFindsOtherDataFails) {
  rig.unit1.SetChip(s.Chip.ChipFamily, 64 * 1024);
  rig.unit2.SetChip(s.Chip.ChipFamily, 64 * 1024);
  auto data = s.Data.DataBuf.View(0, 64 * 1024);
  std::copy(data.begin(), data.end(), rig.unit1.Memory().begin());
  std::copy(data.begin(), data.end(), rig.unit2.Memory().begin());
  // A single flipped bit is enough to fail. The read-back is switched off below, so the failure
  // comes directly from the verify.
  rig.unit1.Memory()[4000] ^= 1;
  s.Ctl.ChkBoxRdBack.Checked = false;
  app::SpdBtnVerifyClick(s);
  ASSERT_TRUE(rig.Busy(0) && rig.Busy(1));
  ASSERT_GE(rig.Run(), 0);
  ExpectFailed(0, "芯片校验和不正确！");
  ExpectSucceeded(1);
}

// With the read-back on (its default), the chip is read back before the result: the lines
// tell the difference and the cause, the buffer stays, and the failure is the verify's.
TEST_F(Faults, AVerifyThatFindsOtherDataReadsTheChipBackAndNamesTheCause) {
  rig.unit2.SetChip(s.Chip.ChipFamily, 64 * 1024);
  auto data = s.Data.DataBuf.View(0, 64 * 1024);
  std::copy(data.begin(), data.end(), rig.unit2.Memory().begin());
  // Whatever this byte was, the buffer ends up with bits 0 and 7 clear and bit 1 set, and the chip
  // with the opposite. If it was 0x00, the chip holds 0x81 and the buffer 0x02: one bit that
  // should be 1 is 0, and two that should be 0 are 1, as the comparison line must say.
  const uint8_t held = data[0x1234];
  rig.unit2.Memory()[0x1234] = static_cast<uint8_t>(held | 0x80 | 0x01) & ~0x02;
  s.Data.DataBuf.Set(0x1234, static_cast<uint8_t>((held & ~0x81) | 0x02));
  // Taken after the byte was changed: the read-back must leave the buffer exactly as it was when
  // the verify began.
  const std::vector<uint8_t> before(data.begin(), data.end());
  // Keeps channel 1 out of the run, so the box and the failure count belong to channel 2.
  rig.s.Ch[0].Connected = 0;
  app::SpdBtnVerifyClick(s);
  ASSERT_GE(rig.Run(), 0);
  const auto& ch = s.Ch[1];
  EXPECT_EQ(ch.Busy, 0);
  EXPECT_TRUE(s.Ctl.GaugeBar2.Red);
  ASSERT_EQ(rig.ui.error_boxes.size(), 1u);
  EXPECT_EQ(rig.ui.error_boxes[0], "芯片校验和不正确！");
  const auto lines = rig.ChannelLines(1);
  // Guards the indexing from the end, which goes back six lines. Here the failure line comes last,
  // not the message, so ExpectFailed does not fit.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines.end()[-6], "芯片校验和不正确！");
  EXPECT_EQ(lines.end()[-5], "校验失败，读回芯片数据以查明原因......");
  EXPECT_TRUE(lines.end()[-4].starts_with("比较完成：芯片与缓冲区有 1 个字节不同"))
      << lines.end()[-4];
  EXPECT_EQ(
      lines.end()[-3],
      "读回比较：1 个字节不同，1 位应为1却为0，2 位应为0却为1；最先不同：0x00001234 起 1 字节");
  EXPECT_EQ(lines.end()[-2], "原因：数据位两个方向都不同，数据错误、芯片型号不符或接触不良！");
  EXPECT_EQ(lines.back(), "操作失败！");
  EXPECT_EQ(ch.Last.Failure, "数据错误：数据位两个方向都不同，首个不同地址 0x00001234");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), s.Data.DataBuf.View(0, 64 * 1024).begin()));
  EXPECT_EQ(s.ChannelNg[1], 1);
}

// A chip too large to read back unasked: the operator is asked once for its range, before
// any channel starts, and the answer holds for the runs after it.
TEST(LargeReadBack, IsAskedOnceAndFollowsTheAnswer) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    // A new rig for each answer, as the answer is remembered by the session and would carry over.
    Rig rig;
    auto& s = rig.s;
    constexpr uint32_t kSize = 4u * 1024 * 1024;
    ChooseChip(s, "W25x32xx");
    LoadPattern(s, kSize, 3);
    SumChipRange(s);
    rig.ui.answer = yes;
    s.Ch[0].Connected = 0;
    rig.unit2.SetChip(s.Chip.ChipFamily, kSize);
    auto data = s.Data.DataBuf.View(0, kSize);
    std::copy(data.begin(), data.end(), rig.unit2.Memory().begin());
    // The chip's memory equals the buffer, so it is this fault that makes the verify fail.
    rig.unit2.faults.chip_fault = sim::ChipFault::Unerased;
    for (int run = 0; run < 2; ++run) {
      app::SpdBtnVerifyClick(s);
      ASSERT_GE(rig.Run(), 0);
    }
    // Two failing runs but one question: the second run uses the answer already given. The lines
    // below must appear twice, once for each run, and both runs count as failures whatever the
    // answer was.
    ASSERT_EQ(rig.ui.questions.size(), 1u);
    EXPECT_EQ(rig.ui.questions[0],
              "芯片为 4096 KB，校验失败时读回芯片约需 24 秒。校验失败时是否读回芯片以查明原因？");
    const auto lines = rig.ChannelLines(1);
    const auto count = [&](const std::string& line) {
      return std::count(lines.begin(), lines.end(), line);
    };
    EXPECT_EQ(count("校验失败，读回芯片数据以查明原因......"), yes ? 2 : 0);
    EXPECT_EQ(count("芯片大于 2048 KB，校验失败后未读回；要查明原因，请执行比较芯片。"),
              yes ? 0 : 2);
    EXPECT_EQ(s.ChannelNg[1], 2);
  }
}

TEST_F(Faults, AFrameThatNeverClosesCannotOverrunTheReceiveBuffer) {
  app::SpdBtnProgClick(s);
  ASSERT_TRUE(rig.Busy(0) && rig.Busy(1));
  std::vector<uint8_t> junk(2048, 0x41);
  junk[0] = 0xC0;
  link::ReceiveData(s, 0, junk);
  // The first chunk opened a frame with 0xC0; these contain none, so the frame stays open.
  // Thirteen chunks of 2048 bytes are offered, and the count has to stop at kRxSize.
  junk[0] = 0x41;
  for (int i = 0; i < 12; ++i) {
    link::ReceiveData(s, 0, junk);
    EXPECT_LE(s.Ch[0].RxCount, session::ChannelState::kRxSize);
  }
  EXPECT_EQ(s.Ch[0].RxCount, session::ChannelState::kRxSize);
  // Once the buffer has been full, the channel must still find the real replies and finish its
  // work.
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  ExpectSucceeded(1);
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, 64 * 1024));
}

TEST_F(Faults, AnErrorBoxRunsNoOtherEventInsideIt) {
  rig.unit1.faults.error_at = 2;
  app::SpdBtnProgClick(s);
  ASSERT_TRUE(rig.Busy(0) && rig.Busy(1));
  uint32_t channel2_at_box = 0;
  // Stays at -1 if the box never opens, which the check for 0 below would report.
  int channel1_busy_at_box = -1;
  int chunks_inside = 0;
  rig.ui.while_error_box_open = [&] {
    // A shell that ran an event loop here would hand over channel 2's reply and a tick.
    channel1_busy_at_box = s.Ch[0].Busy;
    channel2_at_box = s.Ch[1].CurAdr;
    std::vector<uint8_t> chunk;
    // Feeds channel 2 while channel 1's box is open. These replies may be kept but not acted on,
    // so CurAdr must not move. They must not be lost either, since channel 2 has to finish
    // successfully later.
    while (rig.unit2.NextChunk(chunk)) {
      link::ReceiveData(s, 1, chunk);
      ++chunks_inside;
    }
    app::Timer1Timer(s);
    EXPECT_EQ(s.Ch[1].CurAdr, channel2_at_box) << "a reply was handled inside the box";
  };
  ASSERT_GE(rig.Run(), 0);
  EXPECT_EQ(channel1_busy_at_box, 0);  // the channel had ended before the box opened
  // Makes sure that a reply really was offered inside the box; without one, the check on CurAdr
  // would prove nothing.
  EXPECT_GT(chunks_inside, 0);
  ExpectFailed(0, "写Flash Memory错误！");
  ExpectSucceeded(1);
  EXPECT_TRUE(rig.ChipMatchesBuffer(1, 64 * 1024));
}

}  // namespace
}  // namespace nxtest
