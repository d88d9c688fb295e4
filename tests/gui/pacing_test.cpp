// Progress at a display's pace: the progress bar that follows a fast transfer, and the
// window's refresh for changes that come from the line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTest>

#include "gui/paced_bar.h"
#include "gui/qt_ui.h"

namespace {

using nx::gui::PacedBar;
using nx::gui::QtUi;

// A shown bar whose paint events are counted.
class ShownBar : public QObject {
 public:
  static constexpr int kMax = 100000;
  static constexpr int kStep = kMax / 100;  // each step changes the percentage shown

  ShownBar() {
    bar.setRange(0, kMax);
    bar.resize(400, 24);
    bar.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QApplication::processEvents();
    bar.installEventFilter(this);
    paced = new PacedBar(&bar);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }

  QProgressBar bar;
  PacedBar* paced = nullptr;
  int paints = 0;
};

TEST(PacedBar, TakesEveryStepAtOnceButPaintsAtADisplaysPace) {
  ShownBar b;
  QElapsedTimer t;
  t.start();
  int wrong = 0;
  for (int v = ShownBar::kStep; v < ShownBar::kMax; v += ShownBar::kStep) {
    b.paced->SetValue(v, false);
    wrong += b.bar.value() != v;
    QApplication::processEvents();
  }
  EXPECT_EQ(wrong, 0);
  // Unpaced, the bar repaints on each of the 99 steps.
  EXPECT_LE(b.paints, t.elapsed() / PacedBar::kPaceMs + 2);
  // The last step is painted too.
  const int before = b.paints;
  b.paced->SetValue(ShownBar::kMax - 1, false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return b.paints > before && b.bar.updatesEnabled(); }, 2000));
}

TEST(PacedBar, TheEndIsPaintedWithoutDelayEvenWhileAPictureIsOwed) {
  ShownBar b;
  b.paced->SetValue(ShownBar::kStep, false);
  b.paced->SetValue(2 * ShownBar::kStep, false);  // within the pace: owed
  const int before = b.paints;
  b.paced->SetValue(ShownBar::kMax, true);
  QApplication::processEvents();
  EXPECT_EQ(b.bar.value(), ShownBar::kMax);
  EXPECT_TRUE(b.bar.updatesEnabled());
  EXPECT_GT(b.paints, before);
}

// A refresh that records which change it showed.
struct CountedRefresh {
  QtUi ui;
  int state = 0, shown = -1, refreshes = 0;
  CountedRefresh() {
    ui.SetRefresh([this] {
      shown = state;
      ++refreshes;
    });
  }
  void FromLine(int s) {
    state = s;
    QtUi::FromLine line(ui);
    ui.Changed();
  }
};

TEST(WindowRefresh, ChangesFromTheLineAreShownAtADisplaysPaceAndTheLastIsShown) {
  CountedRefresh r;
  QElapsedTimer t;
  t.start();
  for (int i = 1; i <= 1000; ++i) {
    r.FromLine(i);
    QApplication::processEvents();
  }
  // Unpaced, each of the 1000 events refreshes the window.
  EXPECT_LE(r.refreshes, t.elapsed() / QtUi::kLinePaceMs + 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return r.shown == 1000; }, 2000));
}

TEST(WindowRefresh, AnOperatorsChangeIsShownAtOnceWhileTheLineWaitsForItsPace) {
  CountedRefresh r;
  r.FromLine(1);
  QApplication::processEvents();
  ASSERT_EQ(r.shown, 1);
  r.FromLine(2);
  r.state = 3;
  r.ui.Changed();
  QApplication::processEvents();
  EXPECT_EQ(r.shown, 3);
}

}  // namespace
