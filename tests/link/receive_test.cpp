// Chunks into frames, frames into replies, replies to the step that awaits them.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/supervision.h"
#include "link/channel_ops.h"
#include "link/packets.h"
#include "link/receive_path.h"
#include "support/chains.h"
#include "support/connected_fixture.h"
#include "support/fakes.h"
#include "support/wire_helpers.h"

namespace nxtest {
namespace {

using namespace nx::link;

// Feeds byte chunks to ReceiveData and watches what the channel makes of them. AwaitErase and
// AwaitProgram first put a channel into a waiting step, because a reply is judged against the step
// that awaits it. Progress then shows in Busy, CurAdr and RxCount, and failures in the log and the
// error boxes. RawRead starts from a bulk read instead, where an accepted reply turns the
// following bytes into stream data without frames.
class Receive : public ConnectedChannels {
 protected:
  // Channel n waits for the reply to an erase that ends the operation.
  void AwaitErase(int n) {
    // The step is set before the operation starts; AutoSeq at 0 means no further step follows the
    // reply.
    s.Ch[n].CurCmd = session::kCmdErase;
    s.Ch[n].AutoSeq = 0;
    StartChannelOp(s, n, 500, 0);
  }
  // Channel n waits for program blocks up to `kb`.
  void AwaitProgram(int n, int32_t kb) {
    s.Ch[n].CurCmd = session::kCmdProgramBlock;
    s.Ch[n].AutoSeq = 0;
    StartChannelOp(s, n, 500, kb);
  }
  void Feed(int n, const std::vector<uint8_t>& bytes) { ReceiveData(s, n, bytes); }
  std::vector<std::string> Lines() const { return s.Log.Lines(); }
};

// Eight bytes without a closing delimiter stay buffered and the channel stays busy. Once the frame
// closes, its bytes leave the buffer and one line is logged.
TEST_F(Receive, AFrameSplitOverThreeChunksIsHandledOnceWhenItCloses) {
  AwaitErase(0);
  const auto frame = ResultFrame(0);
  Feed(0, {frame.begin(), frame.begin() + 3});
  Feed(0, {frame.begin() + 3, frame.begin() + 8});
  EXPECT_EQ(s.Ch[0].Busy, 1);
  EXPECT_EQ(s.Ch[0].RxCount, 8);
  Feed(0, {frame.begin() + 8, frame.end()});
  EXPECT_EQ(s.Ch[0].Busy, 0);
  EXPECT_EQ(s.Ch[0].RxCount, 0);
  EXPECT_EQ(Lines().size(), 1u);
}

// Blocks are 4 KB: the first reply moves CurAdr to 4 and sends the next block, the second reaches
// 8 and ends. Codes 0 and 6 both mean success.
TEST_F(Receive, TwoFramesInOneChunkAreHandledInOrder) {
  AwaitProgram(1, 8);
  Feed(1, Concat(ResultFrame(0), ResultFrame(6)));
  EXPECT_EQ(s.Ch[1].CurAdr, 8u);
  EXPECT_EQ(s.Ch[1].Busy, 0);
  EXPECT_EQ(h.port2.written.size(), 1u);  // the second block went out after the first reply
}

// The six trailing bytes hold no delimiter, so they remain as the possible start of something
// longer.
TEST_F(Receive, NoiseBeforeAFrameGoesWithItAndNoiseAfterItWaits) {
  AwaitErase(0);
  const std::vector<uint8_t> before{0x11, 0x22, 0xFF};
  const std::vector<uint8_t> after{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x33};
  Feed(0, Concat(Concat(before, ResultFrame(0)), after));
  EXPECT_EQ(s.Ch[0].Busy, 0);
  EXPECT_EQ(s.Ch[0].RxCount, after.size());
}

// The empty stretch between the two delimiters must not count as a frame or swallow the second
// reply.
TEST_F(Receive, ADoubledDelimiterClosesOneFrameAndOpensTheNext) {
  AwaitProgram(0, 8);
  auto first = ResultFrame(0);
  auto second = ResultFrame(0);
  Feed(0, Concat(first, second));  // ... C0 C0 ...
  EXPECT_EQ(s.Ch[0].CurAdr, 8u);
}

TEST_F(Receive, AnErrorReplyWhileIdleChangesNothing) {
  Feed(0, ResultFrame(0x2D));
  EXPECT_TRUE(h.ui.error_boxes.empty());
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(s.Ch[0].CurCmd, session::kCmdIdle);
}

// The code is padded to four digits: 0x77 is 119 and appears as 0119.
TEST_F(Receive, AnUnknownCodeIsShownInDecimal) {
  AwaitErase(1);
  Feed(1, ResultFrame(0x77));
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_EQ(h.ui.error_boxes[0], "操作失败！错误代码: 0119");
  EXPECT_EQ(Lines().back(), "> 14:05:09 C2: 操作失败！错误代码: 0119");
  EXPECT_TRUE(s.Ctl.GaugeBar2.Red);
}

TEST_F(Receive, AWrongCheckValueFailsWithItsCode) {
  AwaitErase(0);
  auto packet = ReplyPacket(0x93, {0, 0});
  // The damage is done before framing, so the frame still decodes and the check value is what
  // fails.
  packet.back() ^= 1;
  Feed(0, Framed(packet));
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_EQ(h.ui.error_boxes[0], "数据包校验错误！");
}

// Neither frame ends the wait: 0xDB followed by 0x41 is no valid escape, and seven bytes are too
// few for a packet. The good reply afterwards still completes the erase.
TEST_F(Receive, FramesThatDoNotDecodeAreDroppedSilently) {
  AwaitErase(0);
  Feed(0, {0xC0, 0x01, 0xDB, 0x41, 0x02, 0xC0});                    // bad escape
  Feed(0, {0xC0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xC0});  // seven bytes
  EXPECT_EQ(s.Ch[0].Busy, 1);
  EXPECT_TRUE(Lines().empty());
  Feed(0, ResultFrame(0));
  EXPECT_EQ(s.Ch[0].Busy, 0);
}

TEST_F(Receive, EveryChunkRestartsTheTimeOut) {
  AwaitErase(0);
  s.Ch[0].TimeOut = 3;
  Feed(0, {0x00});
  EXPECT_EQ(s.Ch[0].TimeOut, 500);
}

// Without a size the end address comes from the chip, 16 Mbit being 2048 KB, and the gauge runs to
// the time-out of 500. With a size, both run to that size.
TEST_F(Receive, StartChannelOpWithoutASizeCountsTicks) {
  ChooseChip(s, "16M Bits(16Mbit)");
  StartChannelOp(s, 0, 500, 0);
  EXPECT_EQ(s.Ch[0].EndAdr, 2048u);
  EXPECT_EQ(s.Ctl.GaugeBar1.Max, 500);
  EXPECT_EQ(s.Ctl.GaugeBar1.Position, 6);
  EXPECT_EQ(s.Ch[0].Busy, 1);
  StartChannelOp(s, 1, 500, 64);
  EXPECT_EQ(s.Ch[1].EndAdr, 64u);
  EXPECT_EQ(s.Ctl.GaugeBar2.Max, 64);
  EXPECT_EQ(s.Ctl.GaugeBar2.Position, 1);
}

// About 42 KB arrive behind a single opening delimiter, more than the buffer keeps. The count must
// stop at kRxSize, and the next complete frame must still be found.
TEST_F(Receive, AFrameThatNeverClosesDropsItsOldestBytesAndLaterFramesDecode) {
  AwaitErase(0);
  std::vector<uint8_t> chunk(2048, 0x41);
  chunk[0] = 0xC0;
  Feed(0, chunk);
  chunk[0] = 0x41;
  for (int i = 0; i < 20; ++i) Feed(0, chunk);
  EXPECT_EQ(s.Ch[0].RxCount, session::ChannelState::kRxSize);
  Feed(0, ResultFrame(0));
  EXPECT_EQ(s.Ch[0].Busy, 0);
  EXPECT_EQ(Lines().back(), "> 14:05:09 C1: 操作成功！");
}

// One reply stands at each end of the chunk. Both must count, so the chunk cannot simply be cut to
// the buffer's size.
TEST_F(Receive, AChunkLargerThanTheBufferStillYieldsItsFrames) {
  AwaitProgram(0, 8);
  std::vector<uint8_t> big(40000, 0x41);
  big = Concat(Concat(ResultFrame(0), big), ResultFrame(0));
  Feed(0, big);
  EXPECT_EQ(s.Ch[0].CurAdr, 8u);
}

TEST_F(Receive, AFrameTooLongForAnyReplyIsDroppedAndTheNextDecodes) {
  AwaitErase(0);
  std::vector<uint8_t> longer(session::ChannelState::kFrameSize + 10, 0x42);
  longer.front() = 0xC0;
  longer.back() = 0xC0;
  Feed(0, longer);
  EXPECT_EQ(s.Ch[0].Busy, 1);
  Feed(0, ResultFrame(0));
  EXPECT_EQ(s.Ch[0].Busy, 0);
}

// Even an error code is ignored here, so the channel goes on waiting.
TEST_F(Receive, FramesOfAnUnidentifiedChannelAreNoReplies) {
  AwaitErase(1);
  s.Ch[1].Connected = 0;
  Feed(1, ResultFrame(0x2D));
  EXPECT_EQ(s.Ch[1].Busy, 1);
  EXPECT_TRUE(h.ui.error_boxes.empty());
}

TEST_F(Receive, AnOffLineReportIsNoErrorReply) {
  AwaitErase(0);
  Feed(0, Framed({0xFD, 0xF0, 0x31, 0, 0, 0, 0, 0xE2}));
  EXPECT_EQ(s.Ch[0].Busy, 1);
  EXPECT_TRUE(h.ui.error_boxes.empty());
}

// Busy is set by hand to make channel 2 look like a reader. The buffer byte staying 0xFF shows the
// block was not stored.
TEST_F(Receive, ChannelOneStepsAreNoStepsOnChannelTwo) {
  s.Ch[1].CurCmd = session::kCmdReadBlock;
  s.Ch[1].Busy = 1;
  Feed(1, Framed(ReplyPacket(0x9B, std::vector<uint8_t>(4096, 0x12))));
  EXPECT_EQ(s.Ch[1].CurAdr, 0u);
  EXPECT_EQ(s.Data.DataBuf.At(0), 0xFF);
}

// 100 bytes arrive where a block has 4096. Nothing may be copied, and the operation ends with an
// error.
TEST_F(Receive, ADataReplyShorterThanItsBlockFailsInsteadOfStoringStaleBytes) {
  s.Ch[0].CurCmd = session::kCmdReadBlock;
  StartChannelOp(s, 0, 500, 8);
  Feed(0, Framed(ReplyPacket(0x9B, std::vector<uint8_t>(100, 0x12))));
  EXPECT_EQ(s.Data.DataBuf.At(0), 0xFF);
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_EQ(h.ui.error_boxes[0], "数据包错误！");
  EXPECT_EQ(s.Ch[0].Busy, 0);
}

class RawRead : public Receive {
 protected:
  void SetUp() override {
    // The override replaces the base set-up, so that has to be called first to connect the
    // channels.
    Receive::SetUp();
    ChooseChip(s, "8M Bits(8Mbit)");
    s.ReadLen = 1024 * 1024;
    s.Ch[0].CurCmd = session::kCmdBulkRead;
    StartChannelOp(s, 0, 500, 1024);
  }
};

// The acceptance ends the framed operation and allows 50 ticks for the stream to begin; each chunk
// then renews the allowance to 100.
TEST_F(RawRead, TheStreamGoesIntoTheBufferAndEndsAtTheChipSize) {
  Feed(0, ResultFrame(0));
  EXPECT_EQ(s.RawRead, 1);
  EXPECT_EQ(s.RawTimeOut, 50);
  EXPECT_EQ(s.Ch[0].Busy, 0);
  std::vector<uint8_t> chunk(2048);
  for (uint32_t sent = 0; sent < 1024 * 1024; sent += 2048) {
    // The pattern repeats every 768 bytes, which does not divide the 2048-byte chunk, so a chunk
    // stored in its neighbour's place is noticed.
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>((sent + i) / 3);
    Feed(0, chunk);
    // The last chunk is left out because it completes the read and clears RawRead.
    if (sent + 2048 < 1024 * 1024) {
      ASSERT_EQ(s.RawRead, 1);
      ASSERT_EQ(s.RawTimeOut, 100);
    }
  }
  EXPECT_EQ(s.RawRead, 0);
  EXPECT_EQ(s.DataLoaded, 1);
  EXPECT_EQ(s.RawCount, 1024u * 1024);
  EXPECT_EQ(s.Data.DataBuf.At(1024 * 1024 - 1), static_cast<uint8_t>((1024 * 1024 - 1) / 3));
  const auto lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "> 14:05:09 C1: 目标芯片数据已读出。"),
            lines.end());
  EXPECT_EQ(s.Ctl.EditRD.Text, "0x00100000");
}

// 0xC0 is an ordinary byte once the stream has begun, and nothing may remain behind in the frame
// buffer.
TEST_F(RawRead, BytesBehindTheAcceptanceInItsChunkAreStreamData) {
  Feed(0, Concat(ResultFrame(0), {0x10, 0x20, 0xC0, 0x30}));
  EXPECT_EQ(s.RawCount, 4u);
  EXPECT_EQ(s.Data.DataBuf.At(2), 0xC0);
  EXPECT_EQ(s.Data.DataBuf.At(3), 0x30);
  EXPECT_EQ(s.Ch[0].RxCount, 0);
}

// ReadLen is in bytes and is rounded up: 1500 bytes fill 2 KB.
TEST_F(RawRead, ABulkReadGaugeCountsTheAskedKB) {
  s.ReadLen = 1500;
  Feed(0, ResultFrame(0));
  EXPECT_EQ(s.Ctl.GaugeBar1.Max, 2);
}

}  // namespace
}  // namespace nxtest
