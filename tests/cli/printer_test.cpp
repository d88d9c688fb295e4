// What nxcli prints: the log lines once each, and on a terminal only, a progress line per
// busy channel kept below them and redrawn in place.
#include "cli/printer.h"

#include <gtest/gtest.h>

#include "cli_rig.h"
#include "session/log_lines.h"
#include "support/fakes.h"

namespace {

using namespace nx;
using nxtest::Harness;
using nxtest::MemoryStream;

struct Screen {
  Screen(bool terminal) : out(stdout_.file(), stderr_.file(), terminal) {
    session::ResetSession(h.s);
  }
  // Channel n busy with a transfer of `max` KB, at `position`.
  void Transfer(int n, int max, int position) {
    h.s.Ch[n].Busy = 1;
    h.s.Ch[n].GaugeTick = 0;
    h.s.Ch[n].Gauge->Max = max;
    h.s.Ch[n].Gauge->Position = position;
  }
  Harness h;
  MemoryStream stdout_, stderr_;
  cli::Printer out;
};

TEST(Printing, LogLinesArePrintedOnceEach) {
  Screen sc(false);
  session::AddInfoLine(sc.h.s, "one");
  sc.out.Log(sc.h.s.Log);
  session::AddChannelLine(sc.h.s, 1, "two");
  sc.out.Log(sc.h.s.Log);
  sc.out.Log(sc.h.s.Log);
  EXPECT_EQ(sc.stdout_.Text(), "> 14:05:09 one\n> 14:05:09 C2: two\n");
}

TEST(Printing, NoProgressWhenOutputIsNoTerminal) {
  Screen sc(false);
  sc.Transfer(0, 64, 32);
  sc.out.Progress(sc.h.s, 0, true);
  sc.out.EndProgress();
  EXPECT_EQ(sc.stdout_.Text(), "");
}

TEST(Printing, OnATerminalEachBusyChannelHasAProgressLineRedrawnInPlace) {
  Screen sc(true);
  sc.Transfer(0, 64, 16);
  sc.Transfer(1, 64, 32);
  sc.out.Progress(sc.h.s, 0, true);
  EXPECT_EQ(sc.stdout_.Text(),
            "C1: [######------------------]  25%\n"
            "C2: [############------------]  50%\n");

  // A second later: the rate of the transfer and the time left.
  sc.h.s.Ch[0].Gauge->Position = 48;
  sc.h.s.Ch[1].Busy = 0;
  sc.out.Progress(sc.h.s, 1000);
  const std::string after = sc.stdout_.Text();
  EXPECT_NE(after.find("\x1b[2A\x1b[J"
                       "C1: [##################------]  75%  32 KB/s  0:01 left\n"),
            std::string::npos)
      << after;

  // A log line goes above the bar, which is drawn again below it.
  session::AddInfoLine(sc.h.s, "line");
  sc.out.Log(sc.h.s.Log);
  sc.out.Progress(sc.h.s, 1010);
  EXPECT_TRUE(
      sc.stdout_.Text().ends_with("\x1b[1A\x1b[J> 14:05:09 line\nC1: "
                                  "[##################------]  75%  32 KB/s  0:01 left\n"));

  sc.out.EndProgress();
  EXPECT_TRUE(sc.stdout_.Text().ends_with("left\n\x1b[1A\x1b[J"));
}

TEST(Printing, BoxesAndReasonsGoToStandardError) {
  Screen sc(false);
  sc.out.Box(true, "数据校验错误");
  sc.out.Box(false, "已保存");
  sc.out.Reason("auto: channel 1 failed");
  EXPECT_EQ(sc.stderr_.Text(),
            "nxcli: error: 数据校验错误\nnxcli: info: 已保存\nnxcli: auto: channel 1 failed\n");
  EXPECT_EQ(sc.stdout_.Text(), "");
}

}  // namespace
