// Reports of programmers working stand-alone, as the receive path hands them over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/receive_path.h"
#include "support/connected_fixture.h"
#include "support/wire_helpers.h"

namespace {

using namespace nx;
using nxtest::Framed;

// A report with its check byte: the eight bytes sum to 0.
std::vector<uint8_t> Report(uint8_t stage, uint8_t result, uint16_t p, uint16_t t) {
  std::vector<uint8_t> r = {0xFD,
                            stage,
                            result,
                            static_cast<uint8_t>(p),
                            static_cast<uint8_t>(p >> 8),
                            static_cast<uint8_t>(t),
                            static_cast<uint8_t>(t >> 8),
                            0};
  // The check byte is the negated sum of the first seven, modulo 256: 0xFD + 0xF0 + 0x06 = 0x1F3
  // leaves 0xF3, and the check byte is 0x0D.
  uint8_t sum = 0;
  for (int i = 0; i < 7; ++i) sum = static_cast<uint8_t>(sum + r[i]);
  r[7] = static_cast<uint8_t>(-sum);
  return r;
}

class OfflineReports : public nxtest::ConnectedChannels {
 protected:
  // Sends the report through the normal receive path, framed like any other packet.
  void Send(int n, const std::vector<uint8_t>& report) { link::ReceiveData(s, n, Framed(report)); }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& l : s.Log.Lines()) out.push_back(l.substr(l.find(' ', 2) + 1));
    return out;
  }
};

TEST_F(OfflineReports, APassOnChannelOneCountsOkAndShowsTheTotal) {
  // Written out byte by byte rather than built with Report, so the check rule is also tested
  // against fixed numbers.
  link::ReceiveData(s, 0, Framed({0xFD, 0xF0, 0x06, 0x00, 0x00, 0x00, 0x00, 0x0D}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C1: Channel 1 : Progrmming Completed : Successed !",
                                               "C1: Channel 1 : OK=1, NG=0."}));
  // Three counts move together: the one of the channel, the total, and the text in the status
  // panel.
  EXPECT_EQ(s.ChannelOk[0], 1);
  EXPECT_EQ(s.OkTotal, 1);
  EXPECT_EQ(s.Ctl.StatusPanels[2], "烧写OK总数: 1");
  EXPECT_EQ(s.Ctl.StatusPanels[3], "烧写NG总数: 0");
  EXPECT_EQ(s.Ctl.GaugeBar1.Position, s.Ctl.GaugeBar1.Max);
  EXPECT_FALSE(s.Ctl.GaugeBar1.Red);
}

TEST_F(OfflineReports, AFailureOnChannelTwoCountsNgTurnsTheBarRedAndNamesTheCode) {
  Send(1, Report(0xF0, 0x06, 0, 0));
  link::ReceiveData(s, 1, Framed({0xFD, 0xF0, 0x31, 0x00, 0x00, 0x00, 0x00, 0xE2}));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "C2: Channel 2 : Progrmming Completed : Successed!");
  EXPECT_EQ(lines[2], "C2: Channel 2 : Progrmming Completed : Failed : Error=0x31!");
  EXPECT_EQ(lines[3], "C2: Channel 2 : OK=1, NG=1.");
  EXPECT_EQ(s.ChannelNg[1], 1);
  EXPECT_EQ(s.ChannelNg[0], 0);
  EXPECT_EQ(s.NgTotal, 1);
  EXPECT_EQ(s.Ctl.StatusPanels[3], "烧写NG总数: 1");
  EXPECT_TRUE(s.Ctl.GaugeBar2.Red);
  EXPECT_FALSE(s.Ctl.GaugeBar1.Red);
  // A new chip's first report turns the bar blue again.
  Send(1, Report(0x10, 0, 0, 0));
  // Red lasts from a failed chip until the next report that begins a new one.
  EXPECT_FALSE(s.Ctl.GaugeBar2.Red);
}

TEST_F(OfflineReports, EveryStageWritesItsLineAndMovesTheBar) {
  struct Case {
    uint8_t stage;
    uint16_t p, t;
    const char* line;  // nullptr: no line
    int position, max;
  };
  // Stages 0x40 and 0x50 carry progress: the bar stands at p + 2 with t as its maximum, so 10 of
  // 256 shows 12. Their line appears only at p = 0, or each block would add one. The other stages
  // here set a fixed position out of 100.
  const Case cases[] = {
      {0x10, 0, 0, "Channel 1 : Initial Programming Interface ....", 5, 100},
      {0x20, 0, 0, "Channel 1 : Chip Blank Checking....", 50, 100},
      {0x30, 0, 0, "Channel 1 : Do Chip Erasing....", 50, 100},
      {0x40, 0, 256, "Channel 1 : Do Main Flash Programming....", 2, 256},
      {0x40, 10, 256, nullptr, 12, 256},
      {0x48, 0, 0, "Channel 1 : Do Main Flash Programming....", 50, 100},
      {0x50, 0, 16, "Channel 1 : Do EEP Data Programming....", 2, 16},
      {0x50, 3, 16, nullptr, 5, 16},
      {0x70, 0, 0, "Channel 1 : Do Main Flash Verification....", 80, 100},
      {0x80, 0, 0, "Channel 1 : Do EEP Data Verification....", 50, 100},
      {0xA0, 0, 0, "Channel 1 : Do Chip Config Data Programming....", 50, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    // The log is compared as a whole, so lines of the row before must be gone.
    s.Log.Clear();
    Send(0, Report(c.stage, 0, c.p, c.t));
    if (c.line) {
      EXPECT_EQ(Lines(), std::vector<std::string>{std::string("C1: ") + c.line});
    } else {
      EXPECT_TRUE(Lines().empty());
    }
    EXPECT_EQ(s.Ctl.GaugeBar1.Position, c.position);
    EXPECT_EQ(s.Ctl.GaugeBar1.Max, c.max);
  }
}

TEST_F(OfflineReports, VerificationCountsAgainstTheTotalOfTheFirstReport) {
  Send(1, Report(0x10, 0, 0x1000, 0));
  // For stage 0x10 the field p is the total, 0x1000 = 4096. It is kept for the verification
  // reports, which here arrive with t = 0.
  EXPECT_EQ(s.Ch[1].ReportTotal, 4096);
  s.Log.Clear();
  Send(1, Report(0x78, 0, 100, 0));
  EXPECT_EQ(s.Ch[1].ReportPos, 100);
  // Position is p + 1, and the maximum comes from the stored total, not from the report.
  EXPECT_EQ(s.Ctl.GaugeBar2.Position, 101);
  EXPECT_EQ(s.Ctl.GaugeBar2.Max, 4096);
  EXPECT_TRUE(Lines().empty());
  // While verification is under way, a 0x48 report writes no line.
  Send(1, Report(0x48, 0, 0, 0));
  EXPECT_TRUE(Lines().empty());
  Send(1, Report(0x78, 0, 0, 0));
  // A report with p = 0 marks the start of verification and is the one that writes the line.
  EXPECT_EQ(Lines(), std::vector<std::string>{"C2: Channel 2 : Do Main Flash Verification...."});
}

TEST_F(OfflineReports, BadOrShortReportsAndUnknownStagesChangeNothing) {
  auto wrong_check = Report(0xF0, 0x06, 0, 0);
  // One flipped bit makes the sum differ from 0.
  wrong_check[7] ^= 1;
  const std::vector<std::vector<uint8_t>> packets = {
      wrong_check,
      {0xFD, 0xF0, 0x06, 0x00, 0x00, 0x00, 0x0D},  // seven bytes that would sum to 0
      {0xFD, 0x03},
      Report(0x11, 0x06, 0, 0),
  };
  // Remembered so that the test can show the bar has not moved, wherever the fixture left it.
  const int position = s.Ctl.GaugeBar1.Position;
  for (const auto& p : packets) Send(0, p);
  EXPECT_TRUE(s.Log.Lines().empty());
  EXPECT_EQ(s.OkTotal + s.NgTotal + s.ChannelOk[0] + s.ChannelNg[0], 0);
  EXPECT_EQ(s.Ctl.GaugeBar1.Position, position);
  EXPECT_EQ(s.Ctl.StatusPanels[2], "烧写OK总数: 0");
}

TEST_F(OfflineReports, AReportLongerThanEightBytesCountsOnlyItsFirstEight) {
  auto r = Report(0xF0, 0x06, 0, 0);
  // The added bytes sum to 0x9C, so a check taken over the whole packet would fail and nothing
  // would be counted.
  r.insert(r.end(), {0x12, 0x34, 0x56});
  Send(0, r);
  EXPECT_EQ(s.ChannelOk[0], 1);
}

TEST_F(OfflineReports, OnARunningOperationTheBarMovesButTheOperationGoesOnUntouched) {
  auto& ch = s.Ch[0];
  ch.Busy = 1;
  ch.CurCmd = session::kCmdProgramBlock;
  // An odd value that no start sets, so any re-arming would show.
  ch.TimeOut = 37;
  Send(0, Report(0x40, 0, 3, 8));
  Send(0, Report(0xF0, 0x31, 0, 0));
  EXPECT_EQ(ch.Busy, 1);
  EXPECT_EQ(ch.CurCmd, session::kCmdProgramBlock);
  EXPECT_EQ(ch.TimeOut, 37);  // reports never re-arm the reply's time-out
  EXPECT_EQ(s.ChannelNg[0], 1);
  // The first report sets the maximum to 8, and the final one fills the bar to it, even though the
  // chip failed.
  EXPECT_EQ(s.Ctl.GaugeBar1.Position, 8);
  // Any other bytes in the same chunk still re-arm it.
  link::ReceiveData(s, 0, nxtest::Concat(Framed(Report(0x20, 0, 0, 0)), {0xC0, 0x95, 0x00}));
  // The chunk holds a whole report and the first bytes of another frame. Those extra bytes alone
  // bring the time-out back to 500.
  EXPECT_EQ(ch.TimeOut, 500);
}

TEST_F(OfflineReports, OnAChannelNotYetIdentifiedAReportIsNoIdentification) {
  // On such a channel every packet is taken as an answer to the search. A report does not fit, so
  // the channel says that no device was found and the pass is not counted.
  s.Ch[1].Connected = 0;
  Send(1, Report(0xF0, 0x06, 0, 0));
  EXPECT_EQ(s.ChannelOk[1], 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"C2: 未找到设备!"});
}

}  // namespace
