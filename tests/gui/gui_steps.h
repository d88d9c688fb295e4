// Operator steps the window tests share: a file dialog answered by typing into its name box,
// and a menu entry chosen with the mouse from the menu bar.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

namespace nxtest {

// Runs `act`, which opens a file dialog, and answers it with `path` pasted into its name box
// and Return; false when no dialog showed.
inline bool AnswerFileDialog(const std::string& path, const std::function<void()>& act) {
  bool typed = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (auto* top : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(top);
      if (!dialog || !dialog->isVisible()) continue;
      poll.stop();
      if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) {
        QApplication::clipboard()->setText(QString::fromStdString(path));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Return);
        typed = true;
      }
      if (dialog->isVisible()) dialog->reject();
      return;
    }
  });
  poll.start(10);
  act();
  poll.stop();
  return typed;
}

// Opens the menu `menu` (object name) on the window's menu bar with a click and clicks its entry
// `entry` (an action's or a submenu's name); false when either is not on screen.
inline bool ClickMenuEntry(QMainWindow& w, const char* menu, const char* entry) {
  auto* m = w.findChild<QMenu*>(menu);
  auto* a = w.findChild<QAction*>(entry);
  // A submenu's entry is its menu's action; a click on it opens the submenu.
  if (auto* sub = w.findChild<QMenu*>(entry); !a && sub) a = sub->menuAction();
  if (!m || !a) return false;
  QMenuBar* bar = w.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(m->menuAction()).center());
  if (!QTest::qWaitForWindowExposed(m, 2000)) return false;
  const QRect where = m->actionGeometry(a);
  if (where.isEmpty() || !a->isVisible()) return false;
  QTest::mouseClick(m, Qt::LeftButton, {}, where.center());
  return true;
}

// The production-control tab shown with a click on its tab, and serial numbers switched on
// with a click on their box; true once the number boxes have come alive.
inline bool SwitchSerialNumbersOn(QWidget& w) {
  auto* page = w.findChild<QWidget*>("TabProCtrl");
  auto* on = w.findChild<QCheckBox*>("CheckBoxSN");
  auto* first = w.findChild<QLineEdit*>("SNEdit");
  if (!page || !on || !first) return false;
  for (QWidget* p = page->parentWidget(); p; p = p->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                        tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
      break;
    }
  }
  QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2));
  return QTest::qWaitFor([first] { return first->isEnabled(); }, 1000);
}

}  // namespace nxtest
