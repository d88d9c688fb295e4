// A command given while the channels are still at work: the window says they are busy,
// not that no programmer is connected, and the running operations go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "production_fixture.h"
#include "support/chains.h"

namespace {

using nxtest::Production;

TEST_F(Production, ACommandWhileTheChannelsWorkSaysTheyAreBusy) {
  // At the line's rate the channels stay at work for far longer than the clicks take.
  Start(2, {"--line-rate"});
  nxtest::ChooseChip(S(), "W25x05xx");
  nxtest::LoadPattern(S(), 64 * 1024, 31);
  ASSERT_TRUE(Operable());
  Click("SpdBtnAutoP");
  Click("SpdBtnAutoP");
  EXPECT_EQ(Lines("编程器1正忙，请等待当前操作结束！"), 1);
  EXPECT_EQ(Lines("编程器2正忙，请等待当前操作结束！"), 1);
  Click("SpdBtnVerify");
  EXPECT_EQ(Lines("编程器1正忙，请等待当前操作结束！"), 2);
  // A read would change the buffer channel 2 takes its data from: both are named.
  Click("SpeedButtonRD");
  EXPECT_EQ(OpenBoxes(), std::vector<std::string>{"编程器1正忙，请等待当前操作结束！\n"
                                                  "编程器2正忙，请等待当前操作结束！"});
  ConfirmBoxes();
  EXPECT_EQ(Lines("请连接好设备"), 0);
  ASSERT_TRUE(BothSucceeded(1, 30000));
}

}  // namespace
