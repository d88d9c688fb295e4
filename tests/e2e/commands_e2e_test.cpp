// Program and Verify through the toolbar on two nxsim units over real serial ports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include "gui/shell.h"
#include "sim_process.h"
#include "support/chains.h"
#include "support/temp_dir.h"

namespace {

int CountLines(const nx::app::Session& s, const std::string& text) {
  int n = 0;
  for (const auto& line : s.Log.Lines()) n += line.find(text) != std::string::npos;
  return n;
}

TEST(CommandsEndToEnd, ProgramOnBothChannelsThenVerify) {
  nxtest::SimProcess sim({"--units", "2"});
  ASSERT_EQ(sim.Ports().size(), 2u);
  nxtest::TempDir dir;
  const QString old_dir = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(dir.path()));
  {
    nx::gui::Shell shell(nx::gui::ShellOptions{sim.Ports()});
    auto& w = shell.MainWindow();
    w.show();
    auto& s = shell.Session();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.Ch[0].Connected && s.Ch[1].Connected; }, 5000));

    constexpr uint32_t kSize = 64 * 1024;
    nxtest::ChooseChip(s, "W25x05xx");
    nxtest::LoadPattern(s, kSize, 21);
    auto* prog = w.findChild<QToolButton*>("SpdBtnProg");
    ASSERT_NE(prog, nullptr);
    prog->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return CountLines(s, "C1: 操作成功！") == 1 && CountLines(s, "C2: 操作成功！") == 1;
        },
        15000));
    EXPECT_EQ(CountLines(s, "操作失败！"), 0);

    w.findChild<QToolButton*>("SpdBtnVerify")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return CountLines(s, "C1: 操作成功！") == 2 && CountLines(s, "C2: 操作成功！") == 2;
        },
        15000));
    EXPECT_EQ(CountLines(s, "芯片1 ：执行数据校验......"), 1);
    EXPECT_EQ(CountLines(s, "芯片2 ：执行数据校验......"), 1);
    EXPECT_EQ(CountLines(s, "操作失败！"), 0);
    for (auto* top : QApplication::topLevelWidgets()) {
      if (top->inherits("QMessageBox")) top->close();
    }
    w.close();
  }
  QDir::setCurrent(old_dir);
}

}  // namespace
