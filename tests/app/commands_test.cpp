// The programming commands with fake ports: preconditions, the channels they start, the
// options they take from the window.
#include "app/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/supervision.h"
#include "data/data_summary.h"
#include "link/channel_ops.h"
#include "session/channel_state.h"
#include "support/chains.h"
#include "support/fakes.h"

namespace nxtest {
namespace {

using namespace nx::link;

// Starts each test with both channels connected and a serial-flash chip chosen, but no data
// loaded; a test then changes only what its case needs.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come first: it clears Connected and ChipSelected, so it would undo the steps below.
    session::ResetSession(s);
    Connect(0);
    Connect(1);
    ChooseChip(s, "W25x05xx");
  }
  // The fake port and the session's flag change together, so a command finds the same answer
  // whichever of the two it asks.
  void Connect(int n) {
    (n == 0 ? h.port1 : h.port2).open = true;
    s.Ch[n].Connected = 1;
  }
  void Disconnect(int n) {
    (n == 0 ? h.port1 : h.port2).open = false;
    s.Ch[n].Connected = 0;
  }
  // Adds up both ports, so 0 proves that neither channel was sent anything.
  size_t Sent() const { return h.port1.written.size() + h.port2.written.size(); }
  // Counts lines, not occurrences, and matches exact substrings: "芯片 1" with a space and "芯片1"
  // without one are different texts.
  int LinesWith(const std::string& text) const {
    int count = 0;
    for (const auto& line : s.Log.Lines()) count += line.find(text) != std::string::npos;
    return count;
  }

  Harness h;
  // Refers into h, so it must stay declared after it; members are initialised in order of
  // declaration.
  session::Session& s = h.s;
};

// One case: the command to run, which of the two conditions hold, and the exact text of the box
// that must appear.
struct Precondition {
  const char* name;
  std::function<void(session::Session&)> command;
  bool chip;
  bool data;
  const char* box;
};

class Preconditions : public Commands, public ::testing::WithParamInterface<Precondition> {};

TEST_P(Preconditions, StopTheCommandWithTheirBoxBeforeAnythingIsSent) {
  const auto& p = GetParam();
  s.ChipSelected = p.chip ? 1 : 0;
  s.DataLoaded = p.data ? 1 : 0;
  const uint8_t step_flags_before = s.StepFlags = 0x5A;
  p.command(s);
  // An ASSERT, because the next line indexes the list and must not run when it is empty.
  ASSERT_EQ(h.ui.info_boxes.size(), 1u);
  EXPECT_EQ(h.ui.info_boxes[0], p.box);
  EXPECT_EQ(Sent(), 0u);
  EXPECT_EQ(s.StepFlags, step_flags_before) << "the preparation must not have run";
  EXPECT_TRUE(h.ui.shown.empty());
  EXPECT_EQ(s.Ch[0].Busy + s.Ch[1].Busy, 0);
}

const char* kChip = "请选择并确认芯片型号！";
const char* kData = "请加载目标文件！";

// Each row withholds a single condition, so the box can only come from that one; which box wins
// when both are missing is not covered. The names become test names, so they must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, Preconditions,
    ::testing::Values(Precondition{"DownloadNoChip", app::SpdBtnDownLoadClick, false, true, kChip},
                      Precondition{"DownloadNoData", app::SpdBtnDownLoadClick, true, false, kData},
                      Precondition{"AutoNoChip", app::SpdBtnAutoPClick, false, true, kChip},
                      Precondition{"AutoNoData", app::SpdBtnAutoPClick, true, false, kData},
                      Precondition{"BlankNoChip", app::BlankCheck1Click, false, true, kChip},
                      Precondition{"EraseNoChip", app::SpdBtnEraseClick, false, true, kChip},
                      Precondition{"ProgramNoChip", app::SpdBtnProgClick, false, true, kChip},
                      Precondition{"ProgramNoData", app::SpdBtnProgClick, true, false, kData},
                      Precondition{"VerifyNoChip", app::SpdBtnVerifyClick, false, true, kChip},
                      Precondition{"VerifyNoData", app::SpdBtnVerifyClick, true, false, kData},
                      Precondition{"ReadNoChip", app::SpeedButtonRDClick, false, true, kChip},
                      Precondition{"ChipIdNoChip", app::ReadChipIDandStatus1Click, false, true,
                                   kChip},
                      Precondition{"DidNoChip", app::BtnRdDIDClick, false, true, kChip},
                      Precondition{"StoredImageNoChip", app::ReadIntMemClick, false, true, kChip},
                      Precondition{"AddressWriteNoChip", app::AddressWrite1Click, false, true,
                                   "Please select Chip Type!"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// DataLoaded is still false from the reset, so a start on both channels shows that an erase does
// not ask for a file.
TEST_F(Commands, EraseAndBlankCheckNeedNoData) {
  app::SpdBtnEraseClick(s);
  EXPECT_EQ(s.Ch[0].CurCmd, session::kCmdErase);
  EXPECT_EQ(s.Ch[1].CurCmd, session::kCmdErase);
  EXPECT_EQ(LinesWith("芯片 1 ：芯片擦除......"), 1);
  EXPECT_EQ(LinesWith("芯片 2 ：芯片擦除......"), 1);
  EXPECT_TRUE(h.ui.info_boxes.empty());
}

// The log is not cleared between commands, so the order matters: the count of 0 after the download
// has to be taken before Auto adds its line. The log text ends in a half-width exclamation mark
// and the box text in a full-width one.
TEST_F(Commands, WithNoProgrammerEachCommandSaysSoInItsOwnWay) {
  Disconnect(0);
  Disconnect(1);
  s.DataLoaded = 1;
  app::SpdBtnDownLoadClick(s);
  EXPECT_TRUE(h.ui.info_boxes.empty());
  EXPECT_EQ(LinesWith("请连接好设备!"), 0);
  app::SpdBtnAutoPClick(s);
  EXPECT_EQ(LinesWith("请连接好设备!"), 1);
  app::SpeedButtonRDClick(s);
  ASSERT_EQ(h.ui.info_boxes.size(), 1u);
  EXPECT_EQ(h.ui.info_boxes[0], "请连接好设备！");
  app::AddressWrite1Click(s);
  EXPECT_EQ(LinesWith("Please connect device!!"), 1);
  EXPECT_EQ(Sent(), 0u);
}

TEST_F(Commands, OnlyTheConnectedSecondChannelIsStarted) {
  Disconnect(0);
  s.DataLoaded = 1;
  app::SpdBtnProgClick(s);
  EXPECT_EQ(LinesWith("芯片1 ：开始芯片编程"), 0);
  EXPECT_EQ(LinesWith("芯片2 ：开始芯片编程......"), 1);
  EXPECT_EQ(LinesWith("请连接好设备!"), 0);
  EXPECT_TRUE(h.port1.written.empty());
  ASSERT_EQ(h.port2.written.size(), 1u);
  EXPECT_EQ(s.Ch[1].CurCmd, session::kCmdProgramBlock);
  EXPECT_EQ(s.Ch[1].TimeOut, 500);
  // The end address counts 1024-byte blocks: this chip's 64 KB make 64.
  EXPECT_EQ(s.Ch[1].EndAdr, 64u);
}

// Channel 1 is put in the middle of a program run at block 12. Restarting it would move the
// position and command of a transfer still under way, while the free channel 2 must start as
// usual.
TEST_F(Commands, ABusyChannelIsSkippedAndKeepsItsPosition) {
  s.DataLoaded = 1;
  s.Ch[0].Busy = 1;
  s.Ch[0].CurCmd = session::kCmdProgramBlock;
  s.Ch[0].CurAdr = 12;
  app::SpdBtnVerifyClick(s);
  EXPECT_EQ(s.Ch[0].CurAdr, 12u);
  EXPECT_EQ(s.Ch[0].CurCmd, session::kCmdProgramBlock);
  EXPECT_EQ(s.Ch[1].CurCmd, session::kCmdVerify);
  EXPECT_TRUE(h.port1.written.empty());
}

// Busy stays false here, so RawPush alone has to keep the channel from being started.
TEST_F(Commands, AChannelPushingRawBurstsIsNotRestarted) {
  s.DataLoaded = 1;
  s.Ch[1].RawPush = 1;
  s.Ch[1].CurAdr = 96;
  app::SpdBtnEraseClick(s);
  EXPECT_EQ(s.Ch[1].CurAdr, 96u);
  EXPECT_TRUE(h.port2.written.empty());
  EXPECT_EQ(s.Ch[0].CurCmd, session::kCmdErase);
}

TEST_F(Commands, AnEraseWithoutATimeBudgetStillLapses) {
  s.Chip.EraseTime = 0;
  app::SpdBtnEraseClick(s);
  // Without a positive count the channel would have nothing to run down and could stay busy for
  // good.
  ASSERT_GT(s.Ch[0].TimeOut, 0);
  // The limit of 1000 ticks turns a time-out that never comes into a failed test rather than an
  // endless loop.
  for (int t = 0; t < 1000 && s.Ch[0].Busy; ++t) app::Timer1Timer(s);
  EXPECT_EQ(s.Ch[0].Busy, 0);
  EXPECT_EQ(s.Ch[1].Busy, 0);
  EXPECT_EQ(LinesWith("芯片1 ：操作超时！"), 1);
  EXPECT_TRUE(s.Ctl.GaugeBar1.Red);
}

// 100 units times 5 ticks give 500. The gauge gets the same maximum, so the bar spans the whole
// time budget.
TEST_F(Commands, AnEraseArmsFiveTicksPerUnitOfEraseTime) {
  s.Chip.EraseTime = 100;
  app::SpdBtnEraseClick(s);
  EXPECT_EQ(s.Ch[0].TimeOut, 500);
  EXPECT_EQ(s.Ch[0].GaugeTick, 1);
  EXPECT_EQ(s.Ctl.GaugeBar1.Max, 500);
}

// Needs an I2C chip, where the device address matters. "A0h" does not parse as a number, and the
// box must quote the text so the operator can find the wrong entry.
TEST_F(Commands, ABadDeviceAddressStopsBeforeAnyPacket) {
  ChooseChip(s, "24xx16");
  s.DataLoaded = 1;
  s.Ctl.EditDevAdrX.Text = "A0h";
  app::SpdBtnProgClick(s);
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_NE(h.ui.error_boxes[0].find("A0h"), std::string::npos);
  EXPECT_EQ(Sent(), 0u);
  EXPECT_EQ(s.Ch[0].Busy + s.Ch[1].Busy, 0);
}

TEST_F(Commands, ABadSerialNumberBoxStopsOnlyWhenSerialNumbersAreOn) {
  s.DataLoaded = 1;
  s.Ctl.SNEdit.Text = "12G";
  app::SpdBtnVerifyClick(s);
  EXPECT_TRUE(h.ui.error_boxes.empty());
  EXPECT_EQ(s.SnValue, 0u);
  // With serial numbers off the boxes are not read at all, and the address is set to -1.
  EXPECT_EQ(s.SnAddress, -1);
  // Ends both verifies first. Channels still busy would be skipped by the second click, and Sent()
  // would then be 0 for the wrong reason.
  ReportChannelResult(s, 0, false);
  ReportChannelResult(s, 1, false);
  // Drops the packets of the first click, so Sent() below speaks for the second one alone.
  h.port1.written.clear();
  h.port2.written.clear();
  s.Ctl.CheckBoxSN.Checked = true;
  app::SpdBtnVerifyClick(s);
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_NE(h.ui.error_boxes[0].find("12G"), std::string::npos);
  EXPECT_EQ(Sent(), 0u);
}

TEST_F(Commands, PreparationTakesTheWindowsOptions) {
  auto& c = s.Ctl;
  c.EnBlankChk.Checked = true;
  c.EnEraseChk.Checked = true;
  c.EnProgChk.Checked = false;
  c.EnVerifyChk.Checked = false;
  c.SNOrderChk.Checked = true;
  c.RadioGpVolt.ItemIndex = 2;
  c.ChkBoxNotBLK.Checked = true;
  c.CheckBoxAut.Checked = true;
  // Both times are divided by 5 and rounded down: 509 gives 101 and 1000 gives 200. The power-on
  // time is divided by 10, so 119 gives 11.
  c.SpinEditIn.Value = 509;
  c.SpinEditOut.Value = 1000;
  c.SpinEditPTM.Value = 119;
  c.ChkBoxNumb.Checked = true;
  c.SpinEditNumb.Value = 70;
  c.RadioGroupSpd.ItemIndex = 1;
  // Wider than the 16-bit increment on purpose: the low 16 bits, 0x2345, are what remains.
  c.GainEdit.Text = "0x12345";
  c.CheckBoxSN.Checked = true;
  // The $ prefix marks hexadecimal, so this is 16 and not 10; the address below may be negative.
  c.SNEdit.Text = "$10";
  c.AddrEdit.Text = "-2";
  // All bits are set beforehand to show that the flags are built anew: bits whose options are off
  // must be gone afterwards.
  s.OpFlags = 0xFF;
  ASSERT_TRUE(app::PrepareOperation(s));
  EXPECT_EQ(s.StepFlags, 0x02 | 0x01 | 0x04 | 0x08 | 0x80);
  EXPECT_EQ(s.OpFlags, 0x20 | 0x10 | 0x04 | 0x40);
  EXPECT_TRUE(s.AutoDetect);
  EXPECT_EQ(s.InsertTime, 101);
  EXPECT_EQ(s.RemoveTime, 200);
  EXPECT_EQ(s.PowerOnTime, 11);
  EXPECT_TRUE(s.CountLimitOn);
  EXPECT_EQ(s.CountLimit, 70);
  EXPECT_EQ(s.ClockCode, 50);
  EXPECT_EQ(s.SnLength, 4);
  EXPECT_EQ(s.SnIncrement, 0x2345);
  EXPECT_TRUE(s.SnOn);
  EXPECT_EQ(s.SnValue, 0x10u);
  EXPECT_EQ(s.SnAddress, -2);
  EXPECT_TRUE(s.FlashClass);
}

TEST_F(Commands, ReadBelowFamily32AsksForTheSizeFirst) {
  // A loaded file whose data end at 0x1400: its range is trimmed to 0x1500 bytes, which
  // the read takes in six blocks, the last one partly.
  s.Data.DataBuf.Fill(0, 64 * 1024, 0xFF);
  s.Data.DataBuf.Set(0x1400, 0x00);
  s.DataLoaded = 1;
  data::TrimToActualData(s);
  // Cleared so that the length checked below can only come from this read.
  s.ReadLen = 0;
  // Runs while the dialog is open, so the check on Sent() proves that the size is asked for before
  // any packet leaves.
  h.ui.on_modal = [this](seams::Dialog d) {
    EXPECT_EQ(d, seams::Dialog::ReadSize);
    EXPECT_EQ(Sent(), 0u);
    return AnswerReadSize(s, true);
  };
  app::SpeedButtonRDClick(s);
  EXPECT_EQ(s.ReadLen, 0x1500u);
  // 0x1500 is 5376 bytes, or 5.25 blocks of 1024, rounded up to 6.
  EXPECT_EQ(s.Ch[0].EndAdr, 6u);
  EXPECT_EQ(s.Ch[0].CurCmd, session::kCmdReadBlock);
  EXPECT_EQ(h.port1.written.size(), 1u);
  // Channel 2 is connected too, yet a read uses channel 1 alone.
  EXPECT_TRUE(h.port2.written.empty());
}

TEST_F(Commands, ReadOfALargerFamilyNeverShowsTheDialog) {
  ChooseChip(s, "24xx04");
  app::SpeedButtonRDClick(s);
  EXPECT_TRUE(h.ui.shown.empty());
  // The size comes from the chip itself: 4 Kbit are 512 bytes, which is half a block and still
  // takes one.
  EXPECT_EQ(s.ReadLen, 512u);
  EXPECT_EQ(s.Ch[0].EndAdr, 1u);
}

// The dialog opens all the same; the zero length only keeps anything from being sent afterwards.
TEST_F(Commands, AddressWriteWithNothingToWriteSendsNothing) {
  s.AdrWriteLength = 0;
  app::AddressWrite1Click(s);
  ASSERT_EQ(h.ui.shown.size(), 1u);
  EXPECT_EQ(h.ui.shown[0], seams::Dialog::AddressWrite);
  EXPECT_EQ(Sent(), 0u);
}

// Takes away the chip choice, and no data is loaded either, yet each unit gets its one packet.
// Channel 1 is not left busy, so it stays free for the next command.
TEST_F(Commands, OffLineMonitorResetsBothProgrammersWithoutConditions) {
  s.ChipSelected = 0;
  app::DoOffLineMonitor1Click(s);
  EXPECT_EQ(LinesWith("进入脱机监控模式!"), 1);
  ASSERT_EQ(h.port1.written.size(), 1u);
  ASSERT_EQ(h.port2.written.size(), 1u);
  EXPECT_EQ(s.Ch[0].Busy, 0);
}

TEST_F(Commands, SpaceOrEnterStartsAutoOnlyWhileItsButtonIsEnabled) {
  s.DataLoaded = 1;
  // An unhandled key returns false, and so does a start key while the button is disabled.
  EXPECT_FALSE(app::FormKeyPress(s, 'a'));
  s.Ctl.SpdBtnAutoP.Enabled = false;
  EXPECT_FALSE(app::FormKeyPress(s, ' '));
  EXPECT_EQ(Sent(), 0u);
  s.Ctl.SpdBtnAutoP.Enabled = true;
  EXPECT_TRUE(app::FormKeyPress(s, '\r'));
  EXPECT_EQ(s.Ch[0].AutoSeq, 1);
  const auto& lines = s.Log.Lines();
  // Compares whole lines, unlike LinesWith, so the separator must be exactly one ">" and 63
  // dashes.
  EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(">") + std::string(63, '-')),
            lines.end());
}

}  // namespace
}  // namespace nxtest
