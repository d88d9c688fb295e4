// Bytes that arrive while another event is being handled wait for it to end; the queue
// gives way at its oldest bytes, as the framed path does, and nothing finishes inside
// the other event.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/channel_ops.h"
#include "link/receive_path.h"
#include "session/channel_state.h"
#include "support/fakes.h"
#include "support/wire_helpers.h"

namespace nxtest {
namespace {

using namespace nx::link;

class NestedEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    session::ResetSession(s);
    h.port1.open = h.port2.open = true;
    for (auto& ch : s.Ch) ch.Connected = 1;
    // The size is held in bytes and in KB, and the two have to agree.
    s.Chip.ChipSize = 64 * 1024;
    s.Chip.ChipSizeKB = 64;
  }
  std::string Last() const { return s.Log.Lines().empty() ? "" : s.Log.Lines().back(); }

  Harness h;
  session::Session& s = h.s;
};

TEST_F(NestedEvents, AFullQueueDropsItsOldestBytesSoTheNewestReplyIsHandled) {
  s.Ch[1].CurCmd = session::kCmdErase;
  StartChannelOp(s, 1, 500, 0);
  // Two of these exceed the queue by its size less 200 bytes, so the second one already forces old
  // bytes out before the reply comes.
  const std::vector<uint8_t> noise(session::ChannelState::kRxSize - 100, 0x55);
  {
    // While this scope lives, the session counts as being inside an event and received bytes are
    // only queued. They are handled when it ends at the closing brace.
    EventScope outer(s);
    ReceiveData(s, 1, noise);
    ReceiveData(s, 1, noise);
    ReceiveData(s, 1, ResultFrame(0x00));
    EXPECT_EQ(s.Ch[1].Busy, 1) << "nothing is handled inside the other event";
  }
  // If the queue refused new bytes when full, the reply would be lost and the channel would still
  // be busy here.
  EXPECT_EQ(s.Ch[1].Busy, 0);
  EXPECT_EQ(Last(), "> 14:05:09 C2: 操作成功！");
}

TEST_F(NestedEvents, ARawReadCompletedByQueuedBytesEndsOnlyAfterTheOtherEvent) {
  s.RawRead = 1;
  s.RawTimeOut = 50;
  s.ReadLen = 64 * 1024;
  // Two halves of 32 KB make up exactly the 64 KB of ReadLen, so the read has all its bytes while
  // the outer event is still open.
  const std::vector<uint8_t> half(32 * 1024, 0x5A);
  size_t lines_inside = 0;
  {
    EventScope outer(s);
    ReceiveData(s, 0, half);
    ReceiveData(s, 0, half);
    EXPECT_EQ(s.RawRead, 1);
    // Only noted here and compared after the scope, to show that no line was written inside it.
    lines_inside = s.Log.Lines().size();
  }
  EXPECT_EQ(lines_inside, 0u);
  EXPECT_EQ(s.RawRead, 0);
  EXPECT_EQ(s.RawCount, 64u * 1024);
  EXPECT_EQ(s.DataLoaded, 1);
  EXPECT_EQ(s.Data.DataBuf.At(64 * 1024 - 1), 0x5A);
  const auto& lines = s.Log.Lines();
  // Searched for in the whole log, so the test does not depend on which lines come before or after
  // it.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "> 14:05:09 C1: 目标芯片数据已读出。"),
            lines.end());
}

}  // namespace
}  // namespace nxtest
