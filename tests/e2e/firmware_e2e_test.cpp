// Firmware upgrades and stand-alone reports between the real window and nxsim units.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "running_shell.h"
#include "sim_process.h"
#include "support/chains.h"
#include "until.h"

namespace {

using nxtest::RunningShell;
using nxtest::SimProcess;

// An image from the simulator's image tool, as a user would make one.
std::vector<uint8_t> MakeImage(const QString& version, bool sum_off_by_one = false,
                               int content_size = 0) {
  nxtest::TempDir dir;
  const QString path = QString::fromStdString(dir.path() + "/image.vfr");
  QStringList args{"make-image", "--version", version, "--out", path};
  if (content_size > 0) {
    const QString content = QString::fromStdString(dir.path() + "/content.bin");
    QFile f(content);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(content_size, '\x5a'));
    f.close();
    args << "--payload" << content;
  }
  const int rc = QProcess::execute(nxtest::NxsimPath(), args);
  EXPECT_EQ(rc, 0);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  std::vector<uint8_t> image(bytes.begin(), bytes.end());
  if (sum_off_by_one) {
    // The stored sum, little-endian in the last four bytes, plus one.
    for (size_t i = image.size() - 4; i < image.size() && ++image[i] == 0; ++i) {
    }
  }
  return image;
}

// Saves a picture of the window when NX_SHOTS names a directory.
void Shot(RunningShell& rs, const char* name) {
  const QString dir = qEnvironmentVariable("NX_SHOTS");
  if (dir.isEmpty()) return;
  QApplication::processEvents();
  rs.shell->MainWindow().grab().save(dir + "/" + name + ".png");
}

void RunMenu(RunningShell& rs, const char* action) {
  QAction* a = rs.shell->MainWindow().Action(action);
  ASSERT_NE(a, nullptr);
  a->trigger();
}

// The menu's upgrade, its question answered with `button` once it is on screen; the
// questions asked.
std::vector<std::string> UpgradeAnswering(RunningShell& rs, QMessageBox::StandardButton button) {
  std::vector<std::string> asked;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (auto* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (!box || !box->isVisible() || box->objectName() != "AskBox") continue;
      asked.push_back(box->text().toStdString());
      QTest::mouseClick(box->button(button), Qt::LeftButton);
    }
  });
  poll.start(10);
  RunMenu(rs, "DoFirmwareUpgrade1");
  return asked;
}

TEST(FirmwareEndToEnd, OlderUnitsAreUpgradedDuringDiscoveryAndThenShowTheImagesVersion) {
  SimProcess older({"--version", "3.01"});
  SimProcess older_model({"--model", "VarnixNX", "--version", "2.00"});
  ASSERT_TRUE(older.ok() && older_model.ok());
  RunningShell rs({older.Ports()[0], older_model.Ports()[0]}, MakeImage("3.10"));
  ASSERT_EQ(rs.s().FirmwareLoaded, 1);
  ASSERT_TRUE(rs.WaitForLine("Firmware 1 Upgrade Completed!"));
  ASSERT_TRUE(rs.WaitForLine("Firmware 2 Upgrade Completed!"));
  EXPECT_EQ(rs.CountLines("开始升级编程器1固件......"), 1);
  EXPECT_EQ(rs.CountLines("开始升级编程器2固件......"), 1);
  EXPECT_EQ(rs.CountLines("操作成功！"), 2);
  EXPECT_EQ(rs.CountLines("找到设备"), 0);
  EXPECT_TRUE(rs.OpenBoxes().empty());
  // The reset packets that end the upgrades leave with the event loop's next turn; a
  // search closes the ports and would drop them.
  QApplication::processEvents();

  // A new search finds both at the image's version, and nothing more to upgrade.
  QTest::mouseClick(rs.shell->MainWindow().findChild<QWidget*>("BitBtnFindCOM"), Qt::LeftButton);
  ASSERT_TRUE(rs.WaitForLine("C1: 找到设备 ：VarnixNX-Plus V3.10!"));
  ASSERT_TRUE(rs.WaitForLine("C2: 找到设备 ：VarnixNX-Plus V3.10!"));
  EXPECT_EQ(rs.s().ConnectedCount, 2);
  EXPECT_EQ(rs.CountLines("Upgrade Completed!"), 2);
}

TEST(FirmwareEndToEnd, TheMenuUpgradesTwoUnitsAtOnce) {
  SimProcess sim({"--units", "2", "--line-rate"});
  ASSERT_EQ(sim.Ports().size(), 2u);
  RunningShell rs(sim.Ports(), MakeImage("3.05"));
  ASSERT_TRUE(rs.WaitForLine("C1: 找到设备 ：VarnixNX-Plus V3.05!"));
  ASSERT_TRUE(rs.WaitForLine("C2: 找到设备 ：VarnixNX-Plus V3.05!"));
  EXPECT_EQ(UpgradeAnswering(rs, QMessageBox::Yes),
            std::vector<std::string>{"确定升级编程器固件吗？\n编程器1：V3.05\n编程器2：V3.05\n"
                                     "固件文件\"VRxNXPlus.VFR\"：V3.05"});
  // Both channels are under way together.
  EXPECT_EQ(rs.s().Ch[0].CurCmd, 0xA0);
  EXPECT_EQ(rs.s().Ch[1].CurCmd, 0xA0);
  ASSERT_TRUE(rs.WaitForLine("Firmware 1 Upgrade Completed!"));
  ASSERT_TRUE(rs.WaitForLine("Firmware 2 Upgrade Completed!"));
  EXPECT_EQ(rs.CountLines("操作失败！"), 0);
  auto* bar = rs.shell->MainWindow().findChild<QProgressBar*>("GaugeBar2");
  ASSERT_TRUE(rs.WaitShown("Firmware 2 Upgrade Completed!"));
  EXPECT_EQ(bar->value(), bar->maximum());
}

// The question names each unit's version and the image's; No leaves the units alone.
TEST(FirmwareEndToEnd, NoToTheMenusQuestionUpgradesNothing) {
  SimProcess older({"--version", "3.00"});
  SimProcess newer({"--version", "3.20"});
  ASSERT_TRUE(older.ok() && newer.ok());
  RunningShell rs({newer.Ports()[0], older.Ports()[0]}, MakeImage("3.00"));
  ASSERT_TRUE(rs.WaitForLine("C1: 找到设备 ：VarnixNX-Plus V3.20!"));
  ASSERT_TRUE(rs.WaitForLine("C2: 找到设备 ：VarnixNX-Plus V3.00!"));
  EXPECT_EQ(UpgradeAnswering(rs, QMessageBox::No),
            std::vector<std::string>{"确定升级编程器固件吗？\n编程器1：V3.20\n编程器2：V3.00\n"
                                     "固件文件\"VRxNXPlus.VFR\"：V3.00"});
  EXPECT_EQ(rs.CountLines("开始升级"), 0);
  EXPECT_EQ(rs.s().Ch[0].Busy + rs.s().Ch[1].Busy, 0);
}

TEST(FirmwareEndToEnd, AnImageWithItsSumOffByOneIsSilentlyNotLoaded) {
  SimProcess sim({"--version", "3.00"});
  ASSERT_TRUE(sim.ok());
  RunningShell rs(sim.Ports(), MakeImage("3.10", true));
  // The older unit is taken as it is: there is no image to bring it up to.
  ASSERT_TRUE(rs.WaitForLine("C1: 找到设备 ：VarnixNX-Plus V3.00!"));
  EXPECT_EQ(rs.s().FirmwareLoaded, 0);
  EXPECT_TRUE(rs.OpenBoxes().empty());
  RunMenu(rs, "DoFirmwareUpgrade1");
  EXPECT_EQ(rs.OpenBoxes(), std::vector<std::string>{"No Device is Connected!"});
  EXPECT_EQ(rs.CountLines("开始升级"), 0);
}

TEST(FirmwareEndToEnd, AStandAloneRunOfFiveChipsWithOneFailureCountsOnItsChannel) {
  SimProcess plain({});
  SimProcess worker({"--cycles", "5", "--cycle-fail-at", "3", "--cycle-ms", "20"});
  ASSERT_TRUE(plain.ok() && worker.ok());
  RunningShell rs({plain.Ports()[0], worker.Ports()[0]}, MakeImage("3.05"));
  ASSERT_TRUE(rs.WaitForLine("C2: 找到设备 ："));
  ASSERT_TRUE(rs.WaitForLine("C1: 找到设备 ："));
  auto& s = rs.s();
  nxtest::ChooseChip(s, "W25x05xx");
  nxtest::LoadPattern(s, 64 * 1024, 5);
  QTest::mouseClick(rs.shell->MainWindow().findChild<QToolButton*>("SpdBtnDownLoad"),
                    Qt::LeftButton);
  ASSERT_TRUE(nxtest::Until([&] { return rs.CountLines("操作成功！") == 2; }, 10000));

  RunMenu(rs, "DoOffLineMonitor1");
  ASSERT_TRUE(rs.WaitForLine("C2: Channel 2 : OK=4, NG=1.", 10000));
  ASSERT_TRUE(rs.WaitShown("C2: Channel 2 : OK=4, NG=1."));
  Shot(rs, "offline-counts");
  EXPECT_EQ(rs.CountLines("C2: Channel 2 : Progrmming Completed : Successed!"), 4);
  EXPECT_EQ(rs.CountLines("C2: Channel 2 : Progrmming Completed : Failed : Error=0x31!"), 1);
  EXPECT_EQ(rs.CountLines("Channel 1 :"), 0);
  EXPECT_EQ(s.ChannelOk[1], 4);
  EXPECT_EQ(s.ChannelNg[1], 1);
  EXPECT_EQ(s.ChannelOk[0] + s.ChannelNg[0], 0);
  auto& w = rs.shell->MainWindow();
  // Once the bare numbers; the panels keep their captions off-line too.
  EXPECT_EQ(w.findChild<QLabel*>("StatusPanel2")->text(), "烧写OK总数: 4");
  EXPECT_EQ(w.findChild<QLabel*>("StatusPanel3")->text(), "烧写NG总数: 1");
}

// Pictures for the record (NX_SHOTS=DIR): an upgrade held half-way on both bars.
TEST(FirmwareEndToEnd, PictureOfAnUpgradeInProgress) {
  if (qEnvironmentVariable("NX_SHOTS").isEmpty()) GTEST_SKIP() << "NX_SHOTS not set";
  // The units stop answering after their eleventh block: the bars stay where they are.
  SimProcess sim({"--units", "2", "--version", "3.05", "--silent-from", "12"});
  RunningShell rs(sim.Ports(), MakeImage("3.10", false, 40000));
  auto& s = rs.s();
  auto& w = rs.shell->MainWindow();
  const QProgressBar* bars[] = {w.findChild<QProgressBar*>("GaugeBar1"),
                                w.findChild<QProgressBar*>("GaugeBar2")};
  // Held after the eleventh block's answer, the bars painted (they pace their repaints).
  const auto held = [&](int n) {
    return s.Ch[n].CurCmd == 0xA0 && s.Ch[n].CurAdr == s.Fw.FwBase + 11u * 1024 &&
           bars[n]->updatesEnabled();
  };
  ASSERT_TRUE(nxtest::Until([&] { return held(0) && held(1); }, 5000));
  Shot(rs, "firmware-upgrade");
}

}  // namespace
