// What each reply handler does to the position, the gauge and the next step.
#include <gtest/gtest.h>

#include "link/channel_ops.h"
#include "link/packets.h"
#include "link/receive_path.h"
#include "session/production_record.h"
#include "support/chains.h"
#include "support/connected_fixture.h"
#include "support/fakes.h"
#include "support/wire_helpers.h"

namespace nxtest {
namespace {

using namespace nx::link;

// Puts a channel in the middle of an operation without playing the steps before it: Await makes it
// wait on a command, Reply delivers the unit's answer, and the test looks at what was sent next.
class Handlers : public ConnectedChannels {
 protected:
  // The command decides which handler the next reply reaches, so it has to be set before Reply.
  // 500 is the timeout passed for each operation, and kb its size.
  void Await(int n, session::CurCmdValue cmd, int32_t kb) {
    s.Ch[n].CurCmd = cmd;
    StartChannelOp(s, n, 500, kb);
  }
  // The packet code is 0x11 for every command, so the tests depend on CurCmd alone to pick the
  // handler. The default payload of two zero bytes is taken as success.
  void Reply(int n, const std::vector<uint8_t>& payload = {0, 0}) {
    ReceiveData(s, n, Framed(ReplyPacket(0x11, payload)));
  }
  // The first byte of the last packet sent, after decoding; 0 stands for nothing written yet.
  uint8_t LastCode(int n) {
    auto& w = (n == 0 ? h.port1 : h.port2).written;
    return w.empty() ? 0 : DecodeFrame(w.back())[0];
  }
  session::Gauge& Gauge(int n) { return n == 0 ? s.Ctl.GaugeBar1 : s.Ctl.GaugeBar2; }
};

struct StepCase {
  const char* name;
  session::CurCmdValue cmd;
  int channel;
  uint32_t cur_adr;
  int gauge;      // position after the reply
  uint32_t next;  // CurAdr after the reply
  uint8_t sent;   // the packet that follows
};

// One reply in the middle of a 64 KB operation. The command must stay the same afterwards, as
// position 12 is still short of the end.
class Steps : public Handlers, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, MoveGaugeAndPosition) {
  const auto& c = GetParam();
  Await(c.channel, c.cmd, 64);
  s.Ch[c.channel].CurAdr = c.cur_adr;
  // A read reply carries the 4096 bytes of the block itself, while the other commands answer with
  // a two-byte status.
  Reply(c.channel, c.cmd == session::kCmdReadBlock ? std::vector<uint8_t>(4096, 0)
                                                   : std::vector<uint8_t>{0, 0});
  EXPECT_EQ(Gauge(c.channel).Position, c.gauge);
  EXPECT_EQ(s.Ch[c.channel].CurAdr, c.next);
  EXPECT_EQ(LastCode(c.channel), c.sent);
  EXPECT_EQ(s.Ch[c.channel].CurCmd, c.cmd);
}

// Each reply moves CurAdr from 8 to 12, one 4 KB block counted in KB. The gauge does not simply
// follow it: it shows 13 or 12 when programming, depending on the channel, 16 for a download and
// 14 for a read.
INSTANTIATE_TEST_SUITE_P(
    Table, Steps,
    ::testing::Values(StepCase{"ProgramOnChannel1", session::kCmdProgramBlock, 0, 8, 13, 12, 0x95},
                      StepCase{"ProgramOnChannel2", session::kCmdProgramBlock, 1, 8, 12, 12, 0x95},
                      StepCase{"DownloadBlock", session::kCmdDownloadBlock, 1, 8, 16, 12, 0x55},
                      StepCase{"ReadBlock", session::kCmdReadBlock, 0, 8, 14, 12, 0x9B}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The wait starts with size 0, so the end of 64 and the gauge's range are set by the reply's
// handler. The first block goes out in the same call.
TEST_F(Handlers, AcceptedDownloadConfigurationStartsTheBlocks) {
  Await(0, session::kCmdDownloadConfig, 0);
  Reply(0);
  EXPECT_EQ(s.Ch[0].CurCmd, session::kCmdDownloadBlock);
  EXPECT_EQ(s.Ch[0].EndAdr, 64u);
  EXPECT_EQ(s.Ch[0].TimeOut, 500);
  EXPECT_EQ(s.Ch[0].BulkStart, 0);
  EXPECT_EQ(Gauge(0).Max, 65);
  EXPECT_EQ(Gauge(0).Position, 4);
  EXPECT_EQ(LastCode(0), 0x55);
}

// The same reply as above; only the BulkDownload flag leads it here. BulkStart at 1 marks that the
// next reply is the go-ahead for the first bursts and not yet a sum.
TEST_F(Handlers, AcceptedBulkDownloadConfigurationAnnouncesTheBursts) {
  s.BulkDownload = 1;
  Await(1, session::kCmdDownloadConfig, 0);
  Reply(1);
  EXPECT_EQ(s.Ch[1].CurCmd, session::kCmdBulkDownload);
  EXPECT_EQ(s.Ch[1].TimeOut, 1000);
  EXPECT_EQ(s.Ch[1].BulkStart, 1);
  EXPECT_EQ(LastCode(1), 0x59);
}

// The end is rounded up to 1 KB, since 0 would leave no block to send. That is less than the 4 KB
// a block covers, so the reply to the first block already ends the download.
TEST_F(Handlers, ADownloadOfAChipBelowOneKBEndsAfterOneBlock) {
  ChooseChip(s, "24xx04");
  Await(0, session::kCmdDownloadConfig, 0);
  Reply(0);
  EXPECT_EQ(s.Ch[0].EndAdr, 1u);
  Reply(0);
  EXPECT_EQ(s.Ch[0].CurCmd, session::kCmdIdle);
  EXPECT_EQ(LastCode(0), 0x8A);
}

// Three replies in turn: the go-ahead, which sends the first pair of bursts, a matching sum, which
// counts 64 KB and sends the next pair, and a wrong sum, which stops with an error box.
TEST_F(Handlers, TheBulkDownloadCountsBurstPairsByTheirSums) {
  LoadPattern(s, 128 * 1024, 2);
  s.Ch[0].BulkStart = 1;
  Await(0, session::kCmdBulkDownload, 128);
  Reply(0);
  EXPECT_EQ(h.port1.written.size(), 2u);
  EXPECT_EQ(s.Log.Lines().back(), "> 14:05:09 C1: Start Transmitter Data......");
  // Taken before the reply, while it still belongs to the pair just sent. It goes back lowest byte
  // first: 0x00012345 would be sent as 45 23 01 00.
  const uint32_t sum = s.Ch[0].BurstSum;
  Reply(0, {static_cast<uint8_t>(sum), static_cast<uint8_t>(sum >> 8),
            static_cast<uint8_t>(sum >> 16), static_cast<uint8_t>(sum >> 24)});
  EXPECT_EQ(s.Ch[0].CurAdr, 64u);
  EXPECT_EQ(Gauge(0).Position, 64);
  EXPECT_EQ(h.port1.written.size(), 4u);
  Reply(0, {1, 2, 3, 4});
  EXPECT_EQ(s.Ch[0].CurCmd, session::kCmdIdle);
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_EQ(h.ui.error_boxes[0], "数据校验错误！");
}

struct EraseCase {
  uint8_t auto_seq;
  bool large;
  session::CurCmdValue cmd_after;
  uint8_t sent;
  // The payload's length; the packet is 10 bytes longer, so 64 gives 74. Not used when sent is 0.
  size_t len;
};

class Erases : public Handlers, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(Erases, EndOrGoOnToProgramming) {
  const auto& c = GetParam();
  s.Chip.LargeFlash = c.large;
  s.Ch[0].AutoSeq = c.auto_seq;
  Await(0, session::kCmdErase, 0);
  Reply(0);
  EXPECT_EQ(s.Ch[0].CurCmd, c.cmd_after);
  // Nothing was sent in this case, so the test must leave before it takes the last write of an
  // empty list.
  if (c.sent == 0) {
    EXPECT_TRUE(h.port1.written.empty());
    EXPECT_EQ(s.Log.Lines().back(), "> 14:05:09 C1: 操作成功！");
    return;
  }
  const auto p = DecodeFrame(h.port1.written.back());
  EXPECT_EQ(p[0], c.sent);
  EXPECT_EQ(p.size(), c.len + 10);
  EXPECT_EQ(s.Log.Lines().back(), "> 14:05:09 C1: 芯片擦除成功，开始编程......");
  EXPECT_EQ(s.Ch[0].EndAdr, 64u);
  EXPECT_EQ(Gauge(0).Max, 64);
}

// LargeFlash chooses between block and bulk programming only once AutoSeq is set; without it the
// erase ends the operation and leaves the channel idle.
INSTANTIATE_TEST_SUITE_P(Table, Erases,
                         ::testing::Values(EraseCase{0, false, session::kCmdIdle, 0, 0},
                                           EraseCase{1, false, session::kCmdProgramBlock, 0x95,
                                                     0x1030},
                                           EraseCase{1, true, session::kCmdBulkProgram, 0x96, 64}));

// CurAdr starts at 12 to show that it is rewound. Busy and TimeOut go to 0, so no reply is waited
// for while RawPush is set, and the nonzero status sent next must not be reported as an error.
TEST_F(Handlers, AcceptedBulkProgrammingHandsOverToTheTimer) {
  Await(1, session::kCmdBulkProgram, 64);
  s.Ch[1].CurAdr = 12;
  Reply(1);
  EXPECT_EQ(s.Ch[1].RawPush, 1);
  EXPECT_EQ(s.Ch[1].Busy, 0);
  EXPECT_EQ(s.Ch[1].TimeOut, 0);
  EXPECT_EQ(s.Ch[1].CurAdr, 0u);
  EXPECT_EQ(s.Ch[1].CurCmd, session::kCmdIdle);
  Reply(1, {0x2D, 0});  // replies meanwhile meet an idle channel
  EXPECT_TRUE(h.ui.error_boxes.empty());
}

// A record is opened for each operation before its reply arrives. Both passes raise the shared
// total, but only the channel with AutoSeq set sends a further packet, 0x86.
TEST_F(Handlers, APassedVerifyCountsTheChipAndResetsTheUnitOnlyInAuto) {
  session::BeginRecord(s, 0, seams::Operation::Verify);
  Await(0, session::kCmdVerify, 0);
  Reply(0);
  EXPECT_EQ(s.OkTotal, 1);
  EXPECT_TRUE(h.port1.written.empty());
  s.Ch[1].AutoSeq = 1;
  session::BeginRecord(s, 1, seams::Operation::Auto);
  Await(1, session::kCmdVerify, 0);
  Reply(1);
  EXPECT_EQ(s.OkTotal, 2);
  EXPECT_EQ(s.Ctl.StatusPanels[2], "烧写OK总数: 2");
  EXPECT_EQ(LastCode(1), 0x86);
  EXPECT_EQ(s.Log.Lines().back(), "> 14:05:09 C2: 操作成功！");
}

struct BlankCase {
  uint8_t code;
  const char* line;
  bool failed;
};

class BlankChecks : public Handlers, public ::testing::WithParamInterface<BlankCase> {};

// Two lines are logged for each status. The one checked is the second after a failure and the
// first otherwise.
TEST_P(BlankChecks, ReadTheStatus) {
  Await(0, session::kCmdBlankCheck, 0);
  ReceiveData(s, 0, ResultFrame(GetParam().code));
  const auto& lines = s.Log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Gauge(0).Red, GetParam().failed);
  EXPECT_EQ(lines[GetParam().failed ? 1 : 0], std::string("> 14:05:09 C1: ") + GetParam().line);
  EXPECT_EQ(h.ui.error_boxes.size(), GetParam().failed ? 1u : 0u);
}

// A chip that is not blank is a result and not a failure: 0x15 turns no gauge red and opens no
// box, unlike 0x23 and 0x45.
INSTANTIATE_TEST_SUITE_P(Table, BlankChecks,
                         ::testing::Values(BlankCase{0x00, "芯片为空！", false},
                                           BlankCase{0x06, "芯片为空！", false},
                                           BlankCase{0x15, "芯片不为空！", false},
                                           BlankCase{0x23, "数据包校验错误！", true},
                                           BlankCase{0x45, "命令执行错误", true}));

}  // namespace
}  // namespace nxtest
