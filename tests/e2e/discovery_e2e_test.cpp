#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/commands.h"
#include "fast_timers.h"
#include "gui/shell.h"
#include "refused_ports.h"
#include "running_shell.h"
#include "sim_process.h"
#include "support/chains.h"
#include "support/plain_user.h"
#include "support/temp_dir.h"
#include "until.h"

namespace {

using nxtest::SimProcess;

using nxtest::RunningShell;
using nxtest::Until;

TEST(EndToEnd, StartUpFindsTwoProgrammers) {
  SimProcess sim({"--units", "2"});
  ASSERT_EQ(sim.Ports().size(), 2u);
  RunningShell rs(sim.Ports());
  ASSERT_TRUE(rs.WaitForLine("C1: 找到设备 ：VarnixNX-Plus V3.05!"));
  ASSERT_TRUE(rs.WaitForLine("C2: 找到设备 ：VarnixNX-Plus V3.05!"));
  EXPECT_EQ(rs.s().ConnectedCount, 2);
  EXPECT_EQ(rs.s().Ch[0].Connected, 1);
  EXPECT_EQ(rs.s().Ch[1].Connected, 1);
  EXPECT_TRUE(rs.WaitShown("C1: 找到设备 ：VarnixNX-Plus V3.05!"));
  EXPECT_TRUE(rs.WaitShown("C2: 找到设备 ：VarnixNX-Plus V3.05!"));
  EXPECT_EQ(rs.shell->MainWindow().findChild<QLabel*>("InfoPanel")->text(), "VarnixNX-Plus V3.05");
}

TEST(EndToEnd, APortWhereNothingAnswersStaysUnidentifiedWithoutAMessage) {
  nxtest::FastTimers fast;
  SimProcess quiet({"--silent-from", "0"});
  SimProcess good({});
  ASSERT_TRUE(quiet.ok() && good.ok());
  RunningShell rs({quiet.Ports()[0], good.Ports()[0]});
  ASSERT_TRUE(rs.WaitForLine("C2: 找到设备 ："));
  // Past the wait for a reply that the search armed on both channels.
  ASSERT_TRUE(nxtest::WaitTicks(rs.shell->MainWindow(), nx::app::kReplyTicks, 10000));
  EXPECT_EQ(rs.s().Ch[0].Connected, 0);
  EXPECT_EQ(rs.s().ConnectedCount, 1);
  EXPECT_EQ(rs.CountLines("未找到设备!"), 0);
  EXPECT_EQ(rs.OpenBoxes().size(), 1u);  // only the missing firmware file's
}

// A unit that never answers (still busy from an earlier run) gets its line and the banner
// stops searching; "查找设备" again waits and tells again, never hanging on the banner.
TEST(EndToEnd, ASearchEndsWithALinePerPortAlsoForAUnitThatNeverAnswers) {
  nxtest::FastTimers fast;
  SimProcess quiet({"--silent-from", "0"});
  SimProcess good({});
  ASSERT_TRUE(quiet.ok() && good.ok());
  RunningShell rs({quiet.Ports()[0], good.Ports()[0]});
  const std::string no_answer =
      "C1: " + quiet.Ports()[0] +
      " 没有应答：编程器是否仍在执行上次的操作？请拔下编程器后重新查找设备！";
  auto* banner = rs.shell->MainWindow().findChild<QLabel*>("InfoPanel");
  ASSERT_TRUE(rs.WaitShown(no_answer));
  EXPECT_TRUE(rs.WaitForLine("C2: 找到设备 ："));
  EXPECT_TRUE(Until([&] { return banner->text() == "Device = ??????"; }, 5000))
      << banner->text().toStdString();

  QTest::mouseClick(rs.shell->MainWindow().findChild<QPushButton*>("BitBtnFindCOM"),
                    Qt::LeftButton);
  EXPECT_TRUE(Until([&] { return rs.CountLines(no_answer) == 2; }, 5000));
  EXPECT_TRUE(Until([&] { return rs.CountLines("C2: 找到设备 ：") == 2; }, 5000));
  EXPECT_TRUE(Until([&] { return banner->text() == "Device = ??????"; }, 5000))
      << banner->text().toStdString();
}

// As a user meets them: each port that will not open is one line of the log with why, the
// search goes on with the port that opens.
TEST(EndToEnd, APortThatWillNotOpenIsToldInTheLogWithWhy) {
  nxtest::TempDir dir;
  nxtest::RefusedPorts refused(dir.path());
  if (!refused.ok) GTEST_SKIP() << "giving a port to another owner needs root";
  SimProcess good({});
  ASSERT_TRUE(good.ok());
  nxtest::AsPlainUser plain;
  RunningShell rs({refused.denied, refused.busy, refused.gone, good.Ports()[0]});
  ASSERT_TRUE(rs.WaitForLine("C1: 找到设备 ：VarnixNX-Plus V3.05!"));
  EXPECT_EQ(rs.s().Ctl.ComboBoxCOM.Items, std::vector<std::string>{good.Ports()[0]});

  const std::string lines[] = {"无法打开串口 " + refused.denied +
                                   "：没有权限，该串口属于 dialout 组：请执行 sudo usermod -aG "
                                   "dialout $USER，然后重新登录！",
                               "无法打开串口 " + refused.busy +
                                   "：已被其他程序占用：test_e2e（进程 " +
                                   std::to_string(getpid()) + "）！",
                               "无法打开串口 " + refused.gone + "：设备已不存在！"};
  for (const auto& line : lines) {
    EXPECT_EQ(rs.CountLines(line), 1) << line;
    EXPECT_TRUE(rs.WaitShown(line)) << line;
  }
  EXPECT_EQ(rs.OpenBoxes().size(), 1u);  // only the missing firmware file's
}

TEST(EndToEnd, AFrameThatIsNoIdentificationIsLogged) {
  SimProcess other({"--model", "SomeOtherBox"});
  ASSERT_TRUE(other.ok());
  RunningShell rs(other.Ports());
  ASSERT_TRUE(rs.WaitForLine("C1: 未找到设备!"));
  EXPECT_EQ(rs.s().Ch[0].Connected, 0);
}

TEST(EndToEnd, AUnitKilledMidOperationIsAHangUpAndTheOtherChannelGoesOn) {
  SimProcess one({"--line-rate"});
  SimProcess two({"--line-rate"});
  ASSERT_TRUE(one.ok() && two.ok());
  RunningShell rs({one.Ports()[0], two.Ports()[0]});
  ASSERT_TRUE(rs.WaitForLine("C2: 找到设备 ："));
  ASSERT_TRUE(rs.WaitForLine("C1: 找到设备 ："));

  auto& s = rs.s();
  nxtest::ChooseChip(s, "W25x10xx");
  nxtest::LoadPattern(s, 128 * 1024, 7);
  rs.shell->MainWindow().findChild<QToolButton*>("SpdBtnProg")->click();
  ASSERT_TRUE(s.Ch[0].Busy && s.Ch[1].Busy);
  // Both units have taken blocks; 128 KB at the line's rate leave channel 1 busy long after.
  ASSERT_TRUE(Until([&] { return s.Ch[0].CurAdr >= 8 && s.Ch[1].CurAdr >= 8; }, 5000));
  ASSERT_TRUE(s.Ch[0].Busy && s.Ch[1].Busy);
  two.Kill();

  ASSERT_TRUE(Until([&] { return s.Ch[1].Connected == 0; }, 3000));
  EXPECT_FALSE(s.Ports[1]->IsOpen());
  EXPECT_EQ(s.Ctl.ComboBoxCOM.Items.size(), 1u);  // the hang-up was handled once

  // The event loop is not flooded by the dead port: a queued call runs at once.
  QElapsedTimer latency;
  bool ran = false;
  latency.start();
  QTimer::singleShot(0, [&] { ran = true; });
  ASSERT_TRUE(Until([&] { return ran; }, 1000));
  EXPECT_LT(latency.elapsed(), 200);

  ASSERT_TRUE(Until([&] { return s.Ch[0].CurCmd == 0xF0; }, 15000));
  EXPECT_EQ(rs.CountLines("C1: 操作成功！"), 1);
  EXPECT_TRUE(s.Ports[0]->IsOpen());
  EXPECT_FALSE(s.Ctl.GaugeBar1.Red);
}

// Bulk programming pushes raw bursts without replies: a unit that dies then must still
// give a failure on its channel, never a success.
TEST(EndToEnd, AUnitKilledDuringTheBurstsFailsItsChannelAndTheOtherSucceeds) {
  nxtest::FastTimers fast;
  SimProcess one({});
  SimProcess two({});
  ASSERT_TRUE(one.ok() && two.ok());
  RunningShell rs({one.Ports()[0], two.Ports()[0]});
  ASSERT_TRUE(rs.WaitForLine("C2: 找到设备 ："));
  ASSERT_TRUE(rs.WaitForLine("C1: 找到设备 ："));

  auto& s = rs.s();
  nxtest::ChooseChip(s, "AT25DL161");  // 2 MB: 64 bursts of 32 KB, one per tick of Timer2
  nxtest::LoadPattern(s, 2 * 1024 * 1024, 9);
  rs.shell->MainWindow().findChild<QToolButton*>("SpdBtnProg")->click();
  ASSERT_TRUE(Until([&] { return s.Ch[1].RawPush == 1 && s.Ch[1].CurAdr >= 128; }, 10000));
  two.Kill();

  ASSERT_TRUE(Until([&] { return s.Ch[1].RawPush == 0; }, 3000));
  EXPECT_EQ(rs.CountLines("C2: 操作失败！"), 1);
  EXPECT_TRUE(s.Ctl.GaugeBar2.Red);
  ASSERT_TRUE(Until([&] { return s.Ch[0].RawPush == 0 && s.Ch[0].Busy == 0; }, 20000));
  EXPECT_EQ(rs.CountLines("C1: 操作成功！"), 1);
  EXPECT_EQ(rs.CountLines("C2: 操作成功！"), 0);
  EXPECT_FALSE(s.Ctl.GaugeBar1.Red);
}

TEST(EndToEnd, TheSimulatorKeepsWhatWasProgrammedAndDumpsItWhenTerminated) {
  nxtest::TempDir out;
  const std::string dump = out.path() + "/unit%d.bin";
  SimProcess sim({"--dump", QString::fromStdString(dump)});
  ASSERT_TRUE(sim.ok());
  RunningShell rs(sim.Ports());
  ASSERT_TRUE(rs.WaitForLine("C1: 找到设备 ："));

  auto& s = rs.s();
  constexpr uint32_t kSize = 64 * 1024;
  nxtest::ChooseChip(s, "W25x05xx");
  nxtest::LoadPattern(s, kSize, 11);
  // One unit: channel 2 found nothing, so Program starts channel 1 alone.
  rs.shell->MainWindow().findChild<QToolButton*>("SpdBtnProg")->click();
  ASSERT_TRUE(s.Ch[0].Busy);
  ASSERT_EQ(s.Ch[1].Connected, 0);
  ASSERT_TRUE(Until([&] { return s.Ch[0].CurCmd == 0xF0; }, 10000));
  ASSERT_EQ(rs.CountLines("C1: 操作成功！"), 1);
  sim.Terminate();

  QFile file(QString::fromStdString(out.path() + "/unit1.bin"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_EQ(bytes.size(), static_cast<qsizetype>(kSize));
  auto want = s.Data.DataBuf.View(0, kSize);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), reinterpret_cast<const uint8_t*>(bytes.data())));
}

}  // namespace
