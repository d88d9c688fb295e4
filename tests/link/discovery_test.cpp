/*
 * Drives the port search, the refresh and the identification of units against fakes, so no serial
 * port is touched. A search lists the ports, logs those that refused to open, then opens and
 * greets up to two of them. The greeting gets no supervision of its own. The answer comes in later
 * through ReceiveData, and Timer1Timer counts down the time a port has for it. Most checks compare
 * whole log lines, so wording, order and the time 14:05:09 are all part of what is pinned.
 * IdentFrame builds the answers, and SearchEnd plays search, answers and timer ticks together.
 */
#include "link/discovery.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/startup.h"
#include "app/supervision.h"
#include "link/codec.h"
#include "link/receive_path.h"
#include "session/session.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

using namespace nx;

namespace {

// The greeting as it goes on the wire: the packet A3 A5 35 between two C0 frame marks, then five
// FF bytes after the closing mark. The identification reply begins with the same three bytes, see
// IdentFrame.
const std::vector<uint8_t> kHello = {0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// gtest builds a new fixture for each test, so ports, refusals and log lines set up in one test
// never reach the next. The reset puts the session into its starting state before the test body
// arranges its own.
struct Discovery : ::testing::Test {
  nxtest::Harness h;
  void SetUp() override { session::ResetSession(h.s); }
};

// With three ports present, the third is listed but not opened, as there are only two channels.
// The box still ends up showing the last port of the list, not one of those being greeted.
TEST_F(Discovery, SearchOpensAndGreetsTheFirstTwoPortsOnly) {
  h.platform.ports = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"};
  link::BitBtnFindCOMClick(h.s);

  EXPECT_EQ(h.s.Ctl.ComboBoxCOM.Items, h.platform.ports);
  EXPECT_EQ(h.s.Ctl.ComboBoxCOM.Text, "/dev/ttyUSB2");
  EXPECT_EQ(h.port1.opened, std::vector<std::string>{"/dev/ttyUSB0"});
  EXPECT_EQ(h.port2.opened, std::vector<std::string>{"/dev/ttyUSB1"});
  // Asserted rather than expected, because the next line indexes the first write and would read
  // past an empty vector.
  ASSERT_EQ(h.port1.written.size(), 1u);
  EXPECT_EQ(h.port1.written[0], kHello);
  EXPECT_EQ(h.port2.written.at(0), kHello);
  EXPECT_EQ(h.platform.sleeps, 2);
  EXPECT_EQ(h.s.Ctl.InfoPanel.Caption, "Searching Devices............");
  EXPECT_EQ(h.s.Log.Lines(),
            (std::vector<std::string>{"> 14:05:09 Checking Device 1 In /dev/ttyUSB0............",
                                      "> 14:05:09 Checking Device 2 In /dev/ttyUSB1............"}));
  // The greeting sets the 500 timeout but leaves Busy at 0, so a missing answer is not handled as
  // a failed operation; the search has its own budget, tested in SearchEnd.
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(h.s.Ch[n].TimeOut, 500);
    EXPECT_EQ(h.s.Ch[n].Busy, 0);  // nothing supervises the answer
  }
}

// The second channel must not fall back on the first port's name: its list of opened paths stays
// empty, which also rules out an open that was closed again.
TEST_F(Discovery, WithOnePortChannelTwoStaysClosed) {
  h.platform.ports = {"/dev/ttyUSB0"};
  link::BitBtnFindCOMClick(h.s);
  EXPECT_TRUE(h.port1.IsOpen());
  EXPECT_FALSE(h.port2.IsOpen());
  EXPECT_TRUE(h.port2.opened.empty());
}

// The harness is left without ports here. The text in the box is compared letter for letter, so
// its spelling is fixed by this test.
TEST_F(Discovery, WithoutPortsTheListSaysSoAndNothingIsTried) {
  link::BitBtnFindCOMClick(h.s);
  EXPECT_EQ(h.s.Ctl.ComboBoxCOM.Text, "No Device Avalible");
  EXPECT_TRUE(h.port1.opened.empty());
  EXPECT_TRUE(h.s.Log.Lines().empty());
}

// The second port would open, yet it is not tried once the first has failed. The failure is told
// in a box that names the path, and nothing is written to the port that did not open.
TEST_F(Discovery, APortThatFailsToOpenEndsTheSearchThere) {
  h.platform.ports = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
  h.port1.fail_open = true;
  link::BitBtnFindCOMClick(h.s);
  EXPECT_EQ(h.ui.error_boxes, std::vector<std::string>{"Error opening serial port:/dev/ttyUSB0"});
  EXPECT_TRUE(h.port2.opened.empty());
  EXPECT_TRUE(h.port1.written.empty());
}

// A candidate that carries a refusal; the remaining member is left value-initialised.
seams::CandidatePort Refused(const std::string& path, seams::PortRefusal refusal) {
  return {path, std::move(refusal), {}};
}

// The base refusal the other cases vary. Mode 0660 gives the group read and write, so joining the
// group would really help, and that is what makes the advice in the log line the right one.
seams::PortRefusal NotInDialout() {
  seams::PortRefusal r;
  r.Kind = seams::RefusalKind::NoPermission;
  r.Group = "dialout";
  r.Mode = 0660;
  return r;
}

// The refused port takes up neither a list entry nor a channel: channel 1 gets ttyUSB0. Its line
// comes before the first "Checking Device" line, it raises no error box, and the port is kept in
// UnopenedPorts.
TEST_F(Discovery, APortThatWouldNotOpenIsToldWithItsReasonAndLeftOutOfTheSearch) {
  h.platform.ports = {"/dev/ttyUSB0"};
  h.platform.refused = {Refused("/dev/ttyACM0", NotInDialout())};
  link::BitBtnFindCOMClick(h.s);
  EXPECT_EQ(h.s.Ctl.ComboBoxCOM.Items, std::vector<std::string>{"/dev/ttyUSB0"});
  EXPECT_EQ(h.port1.opened, std::vector<std::string>{"/dev/ttyUSB0"});
  EXPECT_TRUE(h.port2.opened.empty());
  EXPECT_TRUE(h.ui.error_boxes.empty());
  EXPECT_EQ(h.s.Log.Lines(),
            (std::vector<std::string>{
                "> 14:05:09 无法打开串口 /dev/ttyACM0：没有权限，该串口属于 dialout 组：请执行 "
                "sudo usermod -aG dialout $USER，然后重新登录！",
                "> 14:05:09 Checking Device 1 In /dev/ttyUSB0............"}));
  ASSERT_EQ(h.s.UnopenedPorts.size(), 1u);
  EXPECT_EQ(h.s.UnopenedPorts[0].Path, "/dev/ttyACM0");
}

// A list with nothing but refusals reads the same as no ports at all; the only trace is the one
// log line that tells the refusal.
TEST_F(Discovery, OnlyRefusedPortsLeaveTheListEmptyAndNothingIsOpened) {
  h.platform.refused = {Refused("/dev/ttyACM0", NotInDialout())};
  link::BitBtnFindCOMClick(h.s);
  EXPECT_EQ(h.s.Ctl.ComboBoxCOM.Text, "No Device Avalible");
  EXPECT_TRUE(h.port1.opened.empty());
  EXPECT_EQ(h.s.Log.Lines().size(), 1u);
}

// Start-up lists the ports twice and must not repeat itself, while each search or refresh by the
// operator has to tell the refusal again, though nothing about it changed. The count therefore
// runs 1, 2, 3, and 4 after the kind of refusal changes.
TEST_F(Discovery, StartUpListsTwiceButTellsARefusalOnceAndALaterSearchTellsItAgain) {
  nxtest::TempDir dir;
  h.platform.current_dir = dir.path();
  h.platform.ports = {"/dev/ttyUSB0"};
  h.platform.refused = {Refused("/dev/ttyACM0", NotInDialout())};
  auto told = [&] {
    int n = 0;
    // Each comparison adds 0 or 1, so this counts lines, not occurrences within a line.
    for (const auto& line : h.s.Log.Lines()) n += line.find("无法打开串口") != std::string::npos;
    return n;
  };
  app::FormShow(h.s);
  EXPECT_EQ(told(), 1);
  link::BitBtnFindCOMClick(h.s);
  EXPECT_EQ(told(), 2);
  link::BitBtnFreshClick(h.s);
  EXPECT_EQ(told(), 3);
  // A refusal that changed is told even straight after the last one.
  h.platform.refused[0].Refusal->Kind = seams::RefusalKind::Gone;
  link::BitBtnFreshClick(h.s);
  EXPECT_EQ(told(), 4);
  EXPECT_TRUE(h.s.Log.Lines().back().ends_with("：设备已不存在！"));
}

// The log's line for each kind of refusal.
struct RefusalLineCase {
  const char* name;
  // gtest finds this by argument lookup and prints the case's name in its messages instead of a
  // dump of the struct's bytes.
  friend void PrintTo(const RefusalLineCase& c, std::ostream* os) { *os << c.name; }
  std::string path;
  // Changes the refusal from NotInDialout into the one under test; a case that leaves it untouched
  // tests the base refusal.
  std::function<void(seams::PortRefusal&)> arrange;
  // The expected text without the time stamp, which the test puts in front.
  const char* line;
};

class RefusalLine : public ::testing::TestWithParam<RefusalLineCase> {};

// The system's error text is set for every case, but only the Other case may show it, so a line
// that leaks it elsewhere fails the comparison. Refresh is enough to get the line, as it lists the
// ports without opening any.
TEST_P(RefusalLine, SaysWhyAndHowToMend) {
  const auto& c = GetParam();
  nxtest::Harness h;
  seams::PortRefusal r = NotInDialout();
  r.SystemText = "Input/output error";
  c.arrange(r);
  h.platform.refused = {Refused(c.path, r)};
  link::BitBtnFreshClick(h.s);
  ASSERT_EQ(h.s.Log.Lines().size(), 1u);
  EXPECT_EQ(h.s.Log.Lines()[0], std::string("> 14:05:09 ") + c.line);
}

using Kind = seams::RefusalKind;

// The case names become parts of test names, so they must be unique and hold only letters, digits
// and underscores. The last path contains %s%d and has to come out unchanged, which fails if a
// path is ever used as a format string.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalLine,
    ::testing::Values(
        RefusalLineCase{"JoinTheGroup", "/dev/ttyACM0", [](seams::PortRefusal&) {},
                        "无法打开串口 /dev/ttyACM0：没有权限，该串口属于 dialout 组：请执行 sudo "
                        "usermod -aG dialout $USER，然后重新登录！"},
        RefusalLineCase{
            "LogInAgain", "/dev/ttyACM0", [](seams::PortRefusal& r) { r.InGroupAlready = true; },
            "无法打开串口 /dev/ttyACM0：没有权限：用户已加入 dialout 组，重新登录后生效！"},
        RefusalLineCase{"NoGroupWouldDo", "/dev/ttyACM0",
                        [](seams::PortRefusal& r) {
                          // Without a group there is nothing to join, so the line gives the mode
                          // instead: 0600 is 6 for the owner and 0 for group and others, hence
                          // rw-------.
                          r.Group.clear();
                          r.Mode = 0600;
                        },
                        "无法打开串口 /dev/ttyACM0：没有读写权限（权限 rw-------）！"},
        RefusalLineCase{
            "BusyWithHolders", "/dev/ttyUSB1",
            [](seams::PortRefusal& r) {
              // With holders the line names each one with its process number, joined by the
              // Chinese list comma; with none known, as in the next case, it ends after saying
              // that the port is in use.
              r.Kind = Kind::Busy;
              r.Holders = {{812, "minicom"}, {900, "screen"}};
            },
            "无法打开串口 /dev/ttyUSB1：已被其他程序占用：minicom（进程 812）、screen（进程 "
            "900）！"},
        RefusalLineCase{"BusyHolderHidden", "/dev/ttyUSB1",
                        [](seams::PortRefusal& r) { r.Kind = Kind::Busy; },
                        "无法打开串口 /dev/ttyUSB1：已被其他程序占用！"},
        RefusalLineCase{"Gone", "/dev/ttyUSB1", [](seams::PortRefusal& r) { r.Kind = Kind::Gone; },
                        "无法打开串口 /dev/ttyUSB1：设备已不存在！"},
        RefusalLineCase{"OtherInTheSystemsWords", "/dev/ttyUSB1",
                        [](seams::PortRefusal& r) { r.Kind = Kind::Other; },
                        "无法打开串口 /dev/ttyUSB1：Input/output error"},
        RefusalLineCase{"APathIsNoFormat", "/tmp/%s%d",
                        [](seams::PortRefusal& r) { r.Kind = Kind::Gone; },
                        "无法打开串口 /tmp/%s%d：设备已不存在！"}),
    [](const auto& p) { return std::string(p.param.name); });

// No ports are offered here, so nothing is opened or greeted after the reset and the values
// checked are those the reset left. Each field starts at something other than its expected value,
// except that Enabled is only checked afterwards.
TEST_F(Discovery, SearchClosesOpenPortsAndResetsTheChannelsFirst) {
  std::string err;
  h.port1.Open("/dev/old", err);
  h.s.Ch[0].Busy = 1;
  h.s.Ch[0].RawPush = 1;
  h.s.Ch[0].RxCount = 12;
  h.s.Ctl.GaugeBar1.Red = true;
  h.s.Ctl.GaugeBar1.Position = 40;
  h.s.ConnectedCount = 2;
  link::BitBtnFindCOMClick(h.s);
  EXPECT_EQ(h.port1.closes, 1);
  EXPECT_EQ(h.s.Ch[0].Busy, 0);
  EXPECT_EQ(h.s.Ch[0].RawPush, 0);
  EXPECT_EQ(h.s.Ch[0].RxCount, 0);
  EXPECT_FALSE(h.s.Ctl.GaugeBar1.Red);
  EXPECT_FALSE(h.s.Ctl.GaugeBar1.Enabled);
  EXPECT_EQ(h.s.Ctl.GaugeBar1.Position, 0);
  EXPECT_EQ(h.s.ConnectedCount, 0);
}

// A port is on offer, so the empty list of opened paths shows that refresh stops after listing. It
// drops the connection state just as a search does.
TEST_F(Discovery, RefreshClosesPortsAndOnlyLists) {
  h.platform.ports = {"/dev/ttyUSB0"};
  std::string err;
  h.port2.Open("/dev/old", err);
  h.s.Ch[1].Connected = 1;
  h.s.ConnectedCount = 1;
  link::BitBtnFreshClick(h.s);
  EXPECT_FALSE(h.port2.IsOpen());
  EXPECT_EQ(h.s.Ch[1].Connected, 0);
  EXPECT_EQ(h.s.ConnectedCount, 0);
  EXPECT_EQ(h.s.Ctl.ComboBoxCOM.Items, h.platform.ports);
  EXPECT_TRUE(h.port1.opened.empty());
}

TEST_F(Discovery, HangupOnEitherChannelDropsTheFirstListEntry) {
  h.platform.ports = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
  link::BitBtnFindCOMClick(h.s);
  h.s.Ch[1].Connected = 1;
  // Set by hand, as no unit has answered; it gives the later check a value that would show a
  // decrement.
  h.s.ConnectedCount = 2;
  link::SPxComm2RequestHangup(h.s);
  EXPECT_FALSE(h.port2.IsOpen());
  EXPECT_TRUE(h.port1.IsOpen());
  EXPECT_EQ(h.s.Ch[1].Connected, 0);
  EXPECT_FALSE(h.s.Ctl.GaugeBar2.Enabled);
  EXPECT_EQ(h.s.Ctl.ComboBoxCOM.Items, std::vector<std::string>{"/dev/ttyUSB1"});
  EXPECT_EQ(h.s.ConnectedCount, 2);  // a hang-up does not lower it

  // This hang-up removes the last remaining entry, and with the list empty the box goes back to
  // its prompt.
  link::SPxComm1RequestHangup(h.s);
  EXPECT_TRUE(h.s.Ctl.ComboBoxCOM.Items.empty());
  EXPECT_EQ(h.s.Ctl.ComboBoxCOM.Text, "请选择通讯口......");
}

// The command in progress is kept, and the literal 0x15 also pins the value of kCmdProgramBlock.
// Only Busy is cleared, and the error leaves no line in the log.
TEST_F(Discovery, AReceiveErrorOnlyStopsSupervision) {
  h.s.Ch[0].Busy = 1;
  h.s.Ch[0].CurCmd = session::kCmdProgramBlock;
  link::SPxComm1ReceiveError(h.s);
  EXPECT_EQ(h.s.Ch[0].Busy, 0);
  EXPECT_EQ(h.s.Ch[0].CurCmd, 0x15);
  EXPECT_TRUE(h.s.Log.Lines().empty());
}

TEST_F(Discovery, ChoosingAPortOnlyRemembersItsName) {
  h.s.Ctl.ComboBoxCOM.Text = "/dev/ttyUSB1";
  link::ComboBoxCOMChange(h.s);
  EXPECT_EQ(h.s.RememberedPort, "/dev/ttyUSB1");
}

// The identification reply as a unit frames it: the text at offset 24, its length - 1 at byte 3.
std::vector<uint8_t> IdentFrame(const std::string& text, uint8_t b2 = 0x35) {
  // The header is 24 bytes, zero beyond the first four. For "VarnixNX-Plus V3.05", 19 characters,
  // byte 3 is 19 and the packet is 24 + 19 + 1 = 44 bytes long, the last being the closing zero.
  std::vector<uint8_t> packet(24, 0);
  packet[0] = 0xA3;
  packet[1] = 0xA5;
  packet[2] = b2;
  packet[3] = static_cast<uint8_t>(text.size());
  packet.insert(packet.end(), text.begin(), text.end());
  packet.push_back(0);
  // Sized for the worst case first, as escaping can lengthen the data; the encoder's return value
  // then cuts the frame to the bytes written.
  std::vector<uint8_t> frame(link::EncodedSizeBound(packet.size()));
  frame.resize(link::SlipEncode(packet, frame));
  return frame;
}

// Adds the receiving side: Feed hands bytes to channel n, counted from 0, as if its port had just
// delivered them in one piece. The log calls the same channels C1 and C2.
struct Identification : Discovery {
  void Feed(int n, const std::vector<uint8_t>& bytes) { link::ReceiveData(h.s, n, bytes); }
};

// The gauge is disabled and a command set beforehand, so the test sees identification enable the
// one and replace the other with 0xF0.
TEST_F(Identification, TheModelTextIdentifiesTheChannel) {
  h.s.Ctl.GaugeBar1.Enabled = false;
  h.s.Ch[0].CurCmd = session::kCmdProgramBlock;
  Feed(0, IdentFrame("VarnixNX-Plus V3.05"));
  EXPECT_EQ(h.s.Ch[0].Connected, 1);
  EXPECT_EQ(h.s.Ch[0].CurCmd, 0xF0);
  EXPECT_EQ(h.s.ConnectedCount, 1);
  EXPECT_TRUE(h.s.Ctl.GaugeBar1.Enabled);
  EXPECT_EQ(h.s.Ctl.InfoPanel.Caption, "VarnixNX-Plus V3.05");
  EXPECT_EQ(h.s.Log.Lines().back(), "> 14:05:09 C1: 找到设备 ：VarnixNX-Plus V3.05!");
}

// The caption checked is the one the reset left; only channel 1's model text goes into the banner.
TEST_F(Identification, ChannelTwoLeavesTheBannerAlone) {
  Feed(1, IdentFrame("VarnixNX-Plus V3.05"));
  EXPECT_EQ(h.s.Ch[1].Connected, 1);
  EXPECT_EQ(h.s.Ctl.InfoPanel.Caption, "Device = ??????");
  EXPECT_EQ(h.s.Log.Lines().back(), "> 14:05:09 C2: 找到设备 ：VarnixNX-Plus V3.05!");
}

// All four cases run in one session, so each must add exactly one line even though the same line
// was just logged. The count is compared before the text, since an earlier case's line would
// otherwise satisfy the check of the last line.
TEST_F(Identification, FramesThatAreNoIdentificationAreLoggedEachTime) {
  struct Case {
    const char* what;
    std::vector<uint8_t> frame;
  };
  const Case cases[] = {
      {"other model", IdentFrame("SomeOtherBox V1.00")},
      {"wrong third byte", IdentFrame("VarnixNX-Plus V3.05", 0x36)},
      {"text shorter than either model", IdentFrame("Varnix")},
      {"length byte 0", IdentFrame("")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = h.s.Log.Lines().size();
    Feed(0, c.frame);
    EXPECT_EQ(h.s.Ch[0].Connected, 0);
    ASSERT_EQ(h.s.Log.Lines().size(), before + 1);
    EXPECT_EQ(h.s.Log.Lines().back(), "> 14:05:09 C1: 未找到设备!");
  }
  // A good reply after them still identifies the channel.
  Feed(0, IdentFrame("VarnixNX-Plus V3.05"));
  EXPECT_EQ(h.s.Ch[0].Connected, 1);
}

// Unlike a foreign model, this one does not even get the "not found" line, and the channel stays
// unconnected.
TEST_F(Identification, TheOlderModelWithoutAnImageStaysSilent) {
  Feed(0, IdentFrame("VarnixNX V2.10"));
  EXPECT_EQ(h.s.Ch[0].Connected, 0);
  EXPECT_TRUE(h.s.Log.Lines().empty());
}

// Only four bytes lie between the frame marks, too few for an identification. This is dropped
// without the "not found" line that a complete but foreign reply gets.
TEST_F(Identification, AShortFrameIsDroppedSilently) {
  Feed(0, {0xC0, 1, 2, 3, 4, 0xC0});
  EXPECT_EQ(h.s.Ch[0].Connected, 0);
  EXPECT_TRUE(h.s.Log.Lines().empty());
}

// The second search clears both channels and the count, so the one answer after it gives 1, not 3,
// and channel 1 does not keep its earlier connection.
TEST_F(Identification, TwoSearchesCountOnlyTheSecondOnesAnswers) {
  h.platform.ports = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
  link::BitBtnFindCOMClick(h.s);
  Feed(0, IdentFrame("VarnixNX-Plus V3.05"));
  Feed(1, IdentFrame("VarnixNX-Plus V3.05"));
  EXPECT_EQ(h.s.ConnectedCount, 2);
  link::BitBtnFindCOMClick(h.s);
  Feed(1, IdentFrame("VarnixNX-Plus V3.05"));
  EXPECT_EQ(h.s.ConnectedCount, 1);
  EXPECT_EQ(h.s.Ch[0].Connected, 0);
}

// Every search ends on each port within its budget: an answer, a foreign answer, or none,
// also from a unit that keeps streaming an earlier run's data and never answers.
struct SearchEnd : Identification {
  // Given without its time stamp, as Count compares the ends of lines.
  static constexpr const char* kNoAnswer =
      "C1: /dev/ttyUSB0 没有应答：编程器是否仍在执行上次的操作？请拔下编程器后重新查找设备！";
  // Channel 2's unit answers at once in each search, so a test varies only channel 1 and can check
  // that one port's outcome leaves the other's alone.
  void Search() {
    h.platform.ports = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
    link::BitBtnFindCOMClick(h.s);
    Feed(1, IdentFrame("VarnixNX-Plus V3.05"));
  }
  // Plays n timer ticks. The callback runs before the tick of the same number, so bytes it feeds
  // at tick 0 arrive before the timer has run at all. An empty callback is allowed.
  void Ticks(int n, const std::function<void(int)>& each = {}) {
    for (int i = 0; i < n; ++i) {
      if (each) each(i);
      app::Timer1Timer(h.s);
    }
  }
  int Count(const std::string& line) const {
    int count = 0;
    for (const auto& l : h.s.Log.Lines()) count += l.ends_with(line);
    return count;
  }
};

TEST_F(SearchEnd, EachPortHasItsResultWithinTheBudget) {
  struct Case {
    const char* what;
    // Null for a unit that sends nothing; otherwise called before each tick of the budget.
    std::function<void(SearchEnd&, int tick)> unit;  // what channel 1's unit sends
    const char* result;
    const char* banner;
  };
  // A fixed pattern of 2048 bytes, the same in every run: byte 8, for example, is 8 * 37 + 1 =
  // 297, which is 41 after the cast. It is fed again on each tick, and such traffic must not be
  // taken for an answer or extend the budget.
  const std::vector<uint8_t> stream = [] {
    std::vector<uint8_t> b(2048);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
    return b;
  }();
  const Case cases[] = {
      {"silent", nullptr, kNoAnswer, "Device = ??????"},
      {"streaming", [&](SearchEnd& t, int) { t.Feed(0, stream); }, kNoAnswer, "Device = ??????"},
      {"answers late in the budget",
       [](SearchEnd& t, int tick) {
         // Ticks are numbered from 0, so this answer comes with two timer calls of the budget
         // left.
         if (tick == link::kSearchTicks - 2) t.Feed(0, IdentFrame("VarnixNX-Plus V3.05"));
       },
       "C1: 找到设备 ：VarnixNX-Plus V3.05!", "VarnixNX-Plus V3.05"},
      {"another device",
       [](SearchEnd& t, int tick) {
         // Sent once only, because each foreign reply logs its own line and the test expects the
         // result exactly once.
         if (tick == 0) t.Feed(0, IdentFrame("SomeOtherBox V1.00"));
       },
       "C1: 未找到设备!", "Device = ??????"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Search();
    Ticks(link::kSearchTicks, [&](int tick) {
      if (c.unit) c.unit(*this, tick);
    });
    EXPECT_FALSE(link::Searching(h.s, 0));
    EXPECT_FALSE(link::Searching(h.s, 1));
    EXPECT_EQ(Count(c.result), 1);
    EXPECT_EQ(h.s.Ctl.InfoPanel.Caption, c.banner);
    // Nothing more is told once the port has its result.
    const size_t lines = h.s.Log.Lines().size();
    // Runs on for twice the budget, to catch a result that is told again or a late "no answer"
    // after the port already has one.
    Ticks(2 * link::kSearchTicks);
    EXPECT_EQ(h.s.Log.Lines().size(), lines);
    EXPECT_EQ(Count("C2: 找到设备 ：VarnixNX-Plus V3.05!"), 1) << "the other port's answer";
    // The cases share a session and Count goes over the whole log, so lines left here would be
    // counted in the next case.
    h.s.Log.Clear();
  }
}

// Running out of budget ends the waiting, not the listening: a late reply still connects the
// channel and replaces the banner.
TEST_F(SearchEnd, AUnitAnsweringAfterItWasToldSilentIsStillFound) {
  Search();
  Ticks(link::kSearchTicks);
  ASSERT_EQ(Count(kNoAnswer), 1);
  Feed(0, IdentFrame("VarnixNX-Plus V3.05"));
  EXPECT_EQ(h.s.Ch[0].Connected, 1);
  EXPECT_EQ(h.s.Ctl.InfoPanel.Caption, "VarnixNX-Plus V3.05");
}

// A search again after a silent one waits and tells again.
TEST_F(SearchEnd, ASecondSearchTellsItsOwnResult) {
  // The log is not cleared between the searches, so the final count of 2 is one result from each.
  // In between, the banner must return to "Searching" and the port must count as being searched
  // again.
  Search();
  Ticks(link::kSearchTicks);
  Search();
  EXPECT_EQ(h.s.Ctl.InfoPanel.Caption, "Searching Devices............");
  EXPECT_TRUE(link::Searching(h.s, 0));
  Ticks(link::kSearchTicks);
  EXPECT_EQ(Count(kNoAnswer), 2);
  EXPECT_EQ(h.s.Ctl.InfoPanel.Caption, "Device = ??????");
}

}  // namespace
