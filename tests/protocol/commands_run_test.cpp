// The operator's commands run end to end against two units on both channels.
#include <gtest/gtest.h>

#include <string>

#include "app/commands.h"
#include "rig.h"
#include "session/channel_state.h"

namespace nxtest {
namespace {

// Fixture for running whole commands: a test picks a chip with Chip, calls a click handler from
// app, lets rig.Run play out the exchange, where a negative result fails the test, and then checks
// each channel and what the units hold.
class CommandRuns : public ::testing::Test {
 protected:
  // The units copy family and size from the session, so ChooseChip has to come first.
  void Chip(const char* caption) {
    ChooseChip(s, caption);
    for (int n = 0; n < 2; ++n) rig.unit(n).SetChip(s.Chip.ChipFamily, s.Chip.ChipSize);
  }
  // n counts from zero while the messages print n + 1. The ASSERT guards lines.back() on an empty
  // list and leaves just this helper, not the calling test.
  void ExpectSucceeded(int n) {
    EXPECT_EQ(s.Ch[n].CurCmd, session::kCmdIdle) << "channel " << n + 1;
    const auto lines = rig.ChannelLines(n);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "操作成功！") << "channel " << n + 1;
    EXPECT_TRUE(rig.unit(n).Violations().empty())
        << "channel " << n + 1 << ": " << rig.unit(n).Violations().front();
  }

  Rig rig;
  // Declared after rig because members are initialised in order and this reference binds into it.
  session::Session& s = rig.s;
};

struct Size {
  const char* caption;
  uint32_t bytes;
};

class ProgramThenVerify : public CommandRuns, public ::testing::WithParamInterface<Size> {};

TEST_P(ProgramThenVerify, LeavesTheBufferInBothUnits) {
  Chip(GetParam().caption);
  ASSERT_EQ(s.Chip.ChipSize, GetParam().bytes);
  LoadPattern(s, GetParam().bytes, 5);
  app::SpdBtnProgClick(s);
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) {
    ExpectSucceeded(n);
    EXPECT_TRUE(rig.ChipMatchesBuffer(n, GetParam().bytes));
  }
  // Runs on what programming left in the chips, with the buffer unchanged in between.
  app::SpdBtnVerifyClick(s);
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) ExpectSucceeded(n);
  EXPECT_TRUE(rig.ui.error_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProgramThenVerify,
                         ::testing::Values(Size{"W25x05xx", 64 * 1024},
                                           Size{"W25x80xx", 1024 * 1024}, Size{"24xx16", 2048}));

TEST_F(CommandRuns, ReadFillsTheBufferFromChannelOne) {
  Chip("W25x05xx");
  auto& memory = rig.unit(0).Memory();
  // The i / 97 term keeps the pattern from repeating every 256 bytes: i = 0 gives 0, but i = 256
  // gives 3328 + 2, which is 2 as a byte.
  for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i * 13 + i / 97);
  rig.ui.on_modal = [this](seams::Dialog) { return AnswerReadSize(s, false); };
  app::SpeedButtonRDClick(s);
  ASSERT_GE(rig.Run(), 0);
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, 64 * 1024));
  EXPECT_EQ(s.DataLoaded, 1);
  EXPECT_TRUE(rig.unit(1).Received().empty());
}

TEST_F(CommandRuns, AutoErasesProgramsVerifiesAndCountsOnBothChannels) {
  Chip("W25x05xx");
  LoadPattern(s, 64 * 1024, 9);
  s.Ctl.EnEraseChk.Checked = true;
  app::SpdBtnAutoPClick(s);
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) {
    ExpectSucceeded(n);
    EXPECT_TRUE(rig.ChipMatchesBuffer(n, 64 * 1024));
  }
  // One finished run per channel makes two.
  EXPECT_EQ(s.OkTotal, 2);
  EXPECT_EQ(s.Ctl.StatusPanels[2], "烧写OK总数: 2");
}

TEST_F(CommandRuns, ABadDeviceAddressStopsBeforeAnyPacket) {
  Chip("24xx16");
  LoadPattern(s, 2048, 3);
  s.Ctl.EditDevAdrX.Text = "0xZZ";
  app::SpdBtnAutoPClick(s);
  rig.Run();
  EXPECT_TRUE(rig.unit(0).Received().empty());
  EXPECT_TRUE(rig.unit(1).Received().empty());
  EXPECT_EQ(rig.ui.error_boxes.size(), 1u);
}

TEST_F(CommandRuns, DownloadStoresTheImageInBothUnits) {
  Chip("W25x05xx");
  LoadPattern(s, 64 * 1024, 2);
  app::SpdBtnDownLoadClick(s);
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) {
    ExpectSucceeded(n);
    const auto& stored = rig.unit(n).Stored();
    auto buffer = s.Data.DataBuf.View(0, 64 * 1024);
    // std::equal with three iterators doesn't check the second range's end, so the stored image
    // must be at least as long as the buffer.
    ASSERT_GE(stored.size(), buffer.size());
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), stored.begin()));
  }
}

TEST_F(CommandRuns, EraseBlankCheckChipIdAndAddressWriteSucceed) {
  Chip("24xx16");
  app::SpdBtnEraseClick(s);
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) ExpectSucceeded(n);
  app::BlankCheck1Click(s);
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) ExpectSucceeded(n);
  app::ReadChipIDandStatus1Click(s);
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  rig.ui.on_modal = [this](seams::Dialog) { return AnswerAddressWrite(s, "0x10", "AB"); };
  app::AddressWrite1Click(s);
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  // The text is written as characters: "AB" puts 0x41 at 0x10 and 0x42 at 0x11, not one byte 0xAB.
  EXPECT_EQ(rig.unit(0).Memory()[0x10], 0x41);
  EXPECT_EQ(rig.unit(0).Memory()[0x11], 0x42);
}

}  // namespace
}  // namespace nxtest
