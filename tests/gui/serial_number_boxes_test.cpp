// The serial-number boxes take numbers only as they are typed, and a box left holding the
// mere start of one is named when Auto refuses it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "gui_steps.h"
#include "shown_shell.h"
#include "support/chains.h"

namespace {

struct BoxShell : nxtest::ShownShell {
  BoxShell() {
    nxtest::ChooseChip(S(), "W25x05xx");
    nxtest::LoadPattern(S(), 64 * 1024, 5);
    EXPECT_TRUE(nxtest::SwitchSerialNumbersOn(shell->MainWindow()));
  }
  // What the box holds after the operator replaced its text by typing `keys`.
  std::string Typed(const char* box, const char* keys) {
    auto* edit = Find<QLineEdit>(box);
    edit->selectAll();
    QTest::keyClicks(edit, keys);
    return edit->text().toStdString();
  }
};

TEST(SerialNumberBoxes, KeysThatMakeNoNumberAreNotTaken) {
  BoxShell sh;
  struct Case {
    const char* box;
    const char* keys;
    const char* held;
  };
  const Case cases[] = {
      {"SNEdit", "0xZZ12", "0x12"},          {"SNEdit", "12a3", "123"},
      {"SNEdit", "4294967296", "429496729"},  // the last digit would pass 32 bits
      {"AddrEdit", "-0x10", "-0x10"},        {"AddrEdit", "$7FFG0", "$7FF0"},
      {"GainEdit", "0x0g2", "0x02"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sh.Typed(c.box, c.keys), c.held) << c.box << " " << c.keys;
  }
}

// The start of a number is kept while the operator types; Auto then names the box.
TEST(SerialNumberBoxes, AutoNamesTheBoxThatHoldsNoNumber) {
  BoxShell sh;
  ASSERT_EQ(sh.Typed("SNEdit", "0x"), "0x");
  const size_t lines = sh.S().Log.Lines().size();
  QTest::mouseClick(sh.Find<QToolButton>("SpdBtnAutoP"), Qt::LeftButton);
  const std::string message = "序列号初值中的\"0x\"不是有效的整数！";
  EXPECT_EQ(sh.TakeBoxes(), std::vector<std::string>{message});
  ASSERT_GT(sh.S().Log.Lines().size(), lines);
  EXPECT_TRUE(sh.S().Log.Lines().back().ends_with(" " + message)) << sh.S().Log.Lines().back();
}

}  // namespace
