// A unit pulled out while it programs, seen through the window: its channel names it and
// its port, the operation ends at once as NG, its bar shows it lost, and a search that finds
// it again says so.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <memory>
#include <string>

#include "running_shell.h"
#include "sim_process.h"
#include "support/chains.h"
#include "support/temp_dir.h"
#include "until.h"

namespace {

using nxtest::RunningShell;
using nxtest::SimProcess;
using nxtest::Until;

// The window as the operator has it: the start-up box confirmed, the window active.
void MakeOperable(RunningShell& rs) {
  for (auto* top : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(top);
    if (box && box->isVisible()) QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  }
  rs.s().ui.Changed();
  QApplication::processEvents();
  rs.shell->MainWindow().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rs.shell->MainWindow()));
}

void Click(RunningShell& rs, const char* name) {
  auto* b = rs.shell->MainWindow().findChild<QAbstractButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  QTest::mouseClick(b, Qt::LeftButton);
}

std::string Panel(RunningShell& rs, int i) {
  auto* label = rs.shell->MainWindow().findChild<QLabel*>(QString("StatusPanel%1").arg(i));
  return label ? label->text().toStdString() : "no panel";
}

TEST(LostUnit, IsNamedCountedNgShownLostAndFoundAgainBySearching) {
  nxtest::TempDir links;
  const std::string link2 = links.path() + "/unit2";
  const QStringList two_args{"--line-rate", "--link", QString::fromStdString(link2)};
  SimProcess one({});
  auto two = std::make_unique<SimProcess>(two_args);
  ASSERT_TRUE(one.ok() && two->ok());
  RunningShell rs({one.Ports()[0], link2});
  ASSERT_TRUE(rs.WaitForLine("C1: 找到设备 ："));
  ASSERT_TRUE(rs.WaitForLine("C2: 找到设备 ："));
  auto& s = rs.s();
  nxtest::ChooseChip(s, "W25x20xx");
  nxtest::LoadPattern(s, 256 * 1024, 7);
  MakeOperable(rs);

  Click(rs, "SpdBtnAutoP");
  ASSERT_TRUE(Until([&] { return s.Ch[1].Busy == 1 || s.Ch[1].RawPush == 1; }, 5000));
  two->Kill();

  const std::string lost = "C2: 编程器2已断开（" + link2 + "）！";
  ASSERT_TRUE(Until([&] { return rs.CountLines(lost) == 1; }, 3000));
  // Ended with the loss, not by a time-out seconds later.
  EXPECT_EQ(rs.CountLines("C2: 操作失败！"), 1);
  auto* bar2 = rs.shell->MainWindow().findChild<QProgressBar*>("GaugeBar2");
  ASSERT_NE(bar2, nullptr);
  EXPECT_TRUE(Until([&] { return bar2->isTextVisible(); }, 1000));
  EXPECT_EQ(bar2->format().toStdString(), "编程器2已断开");

  ASSERT_TRUE(Until([&] { return rs.CountLines("C1: 操作成功！") == 1; }, 20000));
  EXPECT_EQ(rs.CountLines("芯片2 ：操作超时！"), 0);
  // The NG panel counts the lost chip as the OK panel counts the good one.
  EXPECT_TRUE(Until(
      [&] { return Panel(rs, 2) == "烧写OK总数: 1" && Panel(rs, 3) == "烧写NG总数: 1"; }, 1000))
      << Panel(rs, 2) << " / " << Panel(rs, 3);

  two = std::make_unique<SimProcess>(two_args);
  ASSERT_TRUE(two->ok());
  Click(rs, "BitBtnFindCOM");
  ASSERT_TRUE(rs.WaitForLine("C2: 编程器2已重新找到（" + link2 + "）！"));
  EXPECT_EQ(s.Ch[1].Connected, 1);
  // The bar shows its percentage again.
  EXPECT_TRUE(Until([&] { return bar2->format() == "%p%"; }, 1000));
  EXPECT_EQ(rs.CountLines(lost), 1);
}

}  // namespace
