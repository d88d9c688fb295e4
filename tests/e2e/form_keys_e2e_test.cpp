// Space and Return start Auto only from the main window itself or its toolbar panel,
// never from a focused control; counted at the wire between the program and two units.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <vector>

#include "gui/shell.h"
#include "port_tap.h"
#include "sim_process.h"
#include "support/chains.h"
#include "support/temp_dir.h"
#include "until.h"

namespace {

// Two connected units behind taps, a chip chosen and data loaded: Auto is ready to go.
struct ReadyShell {
  // Members are destroyed in reverse order, so the simulator outlives the taps opened on its
  // ports.
  nxtest::SimProcess sim{{"--units", "2"}};
  std::unique_ptr<nxtest::PortTap> tap1, tap2;
  nxtest::TempDir dir;
  // Taken at construction, before Start changes directory, so the destructor restores the right
  // one even when Start fails early.
  QString old_dir = QDir::currentPath();
  std::unique_ptr<nx::gui::Shell> shell;

  // Builds the chain from the units outward and stops at the first step that fails; the destructor
  // copes with a half-built state because it checks shell before using it.
  bool Start() {
    if (sim.Ports().size() != 2) return false;
    tap1 = std::make_unique<nxtest::PortTap>(sim.Ports()[0]);
    tap2 = std::make_unique<nxtest::PortTap>(sim.Ports()[1]);
    if (!tap1->ok() || !tap2->ok()) return false;
    QDir::setCurrent(QString::fromStdString(dir.path()));
    shell = std::make_unique<nx::gui::Shell>(nx::gui::ShellOptions{{tap1->Path(), tap2->Path()}});
    auto& w = shell->MainWindow();
    w.show();
    auto& s = shell->Session();
    if (!nxtest::Until([&] { return s.Ch[0].Connected && s.Ch[1].Connected; }, 5000)) return false;
    CloseBoxes();
    nxtest::ChooseChip(s, "W25x05xx");
    nxtest::LoadPattern(s, 64 * 1024, 5);
    s.ui.Changed();
    QApplication::processEvents();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return false;
    // Flushes the start-up traffic through the taps before the counters are zeroed; bytes still on
    // their way would otherwise be counted against the first key.
    if (SentSoFar() == kNotFenced) return false;
    tap1->Reset();
    tap2->Reset();
    return s.Ctl.SpdBtnAutoP.Enabled;
  }
  // Order matters: the shell goes while its taps are still alive, and the working directory is
  // left before dir is destroyed with the other members.
  ~ReadyShell() {
    CloseBoxes();
    if (shell) shell->MainWindow().close();
    shell.reset();
    QDir::setCurrent(old_dir);
  }
  static void CloseBoxes() {
    for (auto* w : QApplication::topLevelWidgets()) {
      if (w->inherits("QMessageBox")) w->close();
    }
  }
  // The largest size_t, so a fence that never arrives also fails a comparison with zero instead of
  // passing for silence.
  static constexpr size_t kNotFenced = ~size_t{0};
  // What the program has sent through both taps, once everything it had handed its ports
  // arrived: a fence written through each port comes after it.
  size_t SentSoFar() {
    const std::vector<uint8_t> fence{0xC0, 0xC0, 0xC0, 'f', 'e', 'n', 'c', 'e', 0xC0, 0xC0, 0xC0};
    // Lets handlers still queued hand their packets to the ports first. Both taps must then be
    // armed before the fence is written, or it would be counted and passed on as ordinary bytes.
    QApplication::processEvents();
    tap1->AwaitFence(fence);
    tap2->AwaitFence(fence);
    for (auto* port : shell->Session().Ports) port->Write(fence);
    if (!nxtest::Until([&] { return tap1->FenceArrived() && tap2->FenceArrived(); }, 5000))
      return kNotFenced;
    return tap1->Sent() + tap2->Sent();
  }
  template <typename W>
  W* Find(const char* name) {
    return shell->MainWindow().findChild<W*>(name);
  }
};

TEST(FormKeys, SpaceAndReturnInAFocusedControlSendNothing) {
  ReadyShell r;
  ASSERT_TRUE(r.Start());
  auto& w = r.shell->MainWindow();
  auto* inner = r.Find<QTabWidget>("PageControl1");
  inner->setCurrentWidget(r.Find<QWidget>("TabProCtrl"));
  // The serial-number boxes take the focus only while serial numbers are on.
  auto* sn = r.Find<QCheckBox>("CheckBoxSN");
  // Clicks near the left edge, on the indicator: a check box ignores clicks outside its indicator
  // and text, where the centre of a wide one may lie.
  QTest::mouseClick(sn, Qt::LeftButton, {}, QPoint(8, sn->height() / 2));
  QApplication::processEvents();
  ASSERT_TRUE(r.Find<QLineEdit>("AddrEdit")->isEnabled());
  struct Case {
    const char* kind;
    QWidget* control;
  };
  const Case cases[] = {
      {"line edit", r.Find<QLineEdit>("AddrEdit")},
      {"read-only line edit", r.Find<QLineEdit>("ProductEditX")},
      {"spin box", r.Find<QSpinBox>("SpinEditNumb")},
      {"combo box", r.Find<QComboBox>("ComboBoxCOM")},
      {"check box", r.Find<QCheckBox>("SNOrderChk")},
      {"radio button", r.Find<QWidget>("RadioGpVolt")->findChildren<QRadioButton*>().first()},
      {"tool button", r.Find<QToolButton>("SpdBtnProg")},
      {"push button", r.Find<QAbstractButton>("BitBtnFindCOM")},
      {"tab bar", inner->tabBar()},
      {"log pane", r.Find<QPlainTextEdit>("InfoMemo")},
  };
  for (const Case& c : cases) {
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(std::string(c.kind) + (key == Qt::Key_Space    ? " / Space"
                                          : key == Qt::Key_Return ? " / Return"
                                                                  : " / Enter"));
      ASSERT_NE(c.control, nullptr);
      ASSERT_TRUE(c.control->isVisible() && c.control->isEnabled());
      // Space clicks a button: its own command is not under test, only the way to Auto.
      const bool is_button = qobject_cast<QAbstractButton*>(c.control) != nullptr;
      // Blocked signals keep the click from reaching its handler, while the key event itself still
      // travels as usual.
      if (is_button) c.control->blockSignals(true);
      c.control->setFocus();
      ASSERT_TRUE(c.control->hasFocus() || c.control->focusProxy() == QApplication::focusWidget());
      // Goes to the widget that really holds the focus, which may be the control's proxy; a key it
      // ignores is offered to its parents, up towards the window.
      QTest::keyClick(QApplication::focusWidget(), key);
      if (is_button) c.control->blockSignals(false);
      EXPECT_EQ(r.SentSoFar(), 0u) << "a packet left";
      EXPECT_EQ(r.shell->Session().Ch[0].Busy, 0);
      // A failed expectation does not end the loop, so the counts are cleared to keep one key's
      // bytes out of the next case.
      r.tap1->Reset();
      r.tap2->Reset();
    }
  }
  EXPECT_TRUE(w.isVisible());
}

TEST(FormKeys, SpaceOrReturnOnTheWindowOrItsToolbarStartsAuto) {
  struct Case {
    const char* where;
    Qt::Key key;
  };
  for (const Case& c : {Case{"toolbar", Qt::Key_Space}, Case{"toolbar", Qt::Key_Return},
                        Case{"window", Qt::Key_Return}}) {
    SCOPED_TRACE(std::string(c.where) + (c.key == Qt::Key_Space ? " / Space" : " / Return"));
    // A new shell and simulator for each case, since an Auto started by the previous one would
    // leave traffic and a busy channel behind.
    ReadyShell r;
    ASSERT_TRUE(r.Start());
    auto& w = r.shell->MainWindow();
    auto* panel = r.Find<QWidget>("Panel1");
    if (std::string(c.where) == "toolbar") {
      // A click on the bare toolbar, left of the file name box.
      auto* product = r.Find<QWidget>("ProductEditX");
      QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(product->x() - 8, panel->height() / 2));
      ASSERT_TRUE(panel->hasFocus());
    } else {
      // With no focus widget left, the key below is sent to the window itself.
      if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
      ASSERT_EQ(QApplication::focusWidget(), nullptr);
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, c.key);
    // Start zeroed both counts, and each tap is checked by itself: a sum would hide a channel that
    // stayed silent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.tap1->Sent() > 0 && r.tap2->Sent() > 0; }, 2000))
        << "Auto sent nothing on one of the channels";
  }
}

}  // namespace
