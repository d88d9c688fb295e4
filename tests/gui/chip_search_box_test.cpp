// The chip search box: typed keys narrow the catalogue, and a match is chosen with the keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>

#include "shown_shell.h"

namespace {

struct SearchShell : nxtest::ShownShell {
  QLineEdit* Box() { return Find<QLineEdit>("ChipSearchEdit"); }
  QAbstractItemView* List() { return Box()->completer()->popup(); }
  QString Chip() { return Find<QLineEdit>("MCUNameEdit")->text(); }
  void Type(const char* text) {
    Box()->setFocus();
    QTest::keyClicks(Box(), text);
  }
  // Reads the popup's model, not what is on screen, so the matches can be checked even while the
  // list is hidden, as the no-match test does.
  QStringList Shown() {
    QStringList out;
    auto* model = List()->model();
    for (int i = 0; i < model->rowCount(); ++i) out << model->index(i, 0).data().toString();
    return out;
  }
};

TEST(ChipSearchBox, EachKeyNarrowsTheListAndAPickChoosesTheChip) {
  SearchShell sh;
  sh.Type("w25");
  ASSERT_TRUE(QTest::qWaitFor([&] { return sh.List()->isVisible(); }, 2000));
  // Counted before more keys go in, since Shown reads the live model. Typing x4 appends to w25, so
  // the filter then sees w25x4.
  const int after_three = static_cast<int>(sh.Shown().size());
  sh.Type("x4");
  EXPECT_EQ(sh.Shown(), QStringList{"W25x40xx"});
  EXPECT_LT(1, after_three);

  // The keys go to the popup, where the list takes them: Down moves onto the first row and Return
  // picks it.
  QTest::keyClick(sh.List(), Qt::Key_Down);
  QTest::keyClick(sh.List(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sh.Chip() == "W25x40xx"; }, 2000))
      << sh.Chip().toStdString();
  EXPECT_TRUE(sh.S().ChipSelected);
  EXPECT_EQ(sh.S().Chip.ChipName, "W25x40xx");
  EXPECT_TRUE(QTest::qWaitFor([&] { return sh.Box()->text().isEmpty(); }, 1000));
}

TEST(ChipSearchBox, ReturnChoosesOnlyWhatTheTextNamesWhole) {
  SearchShell sh;
  sh.Type("W25x");  // ten chips: none is taken for the operator
  // Closes the list first, so that Return reaches the box with no row picked and the typed text
  // alone decides.
  QTest::keyClick(sh.List(), Qt::Key_Escape);
  QTest::keyClick(sh.Box(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(sh.S().ChipSelected);

  sh.Box()->clear();
  // The two parts stand in reverse order, yet together they fit one chip, so Return takes it.
  sh.Type("x40 w25");
  QTest::keyClick(sh.List(), Qt::Key_Escape);
  QTest::keyClick(sh.Box(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sh.Chip() == "W25x40xx"; }, 2000));
}

TEST(ChipSearchBox, NoMatchShowsNoList) {
  SearchShell sh;
  sh.Type("zzz");
  QApplication::processEvents();
  EXPECT_FALSE(sh.List()->isVisible());
  EXPECT_TRUE(sh.Shown().isEmpty());
}

}  // namespace
