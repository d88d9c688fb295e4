// The shell as nxprog builds it, started in a directory of its own and shown,
// with the start-up message box already closed.
#pragma once

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "gui/shell.h"
#include "support/temp_dir.h"

namespace nxtest {

struct ShownShell {
  TempDir dir;
  QString old_dir = QDir::currentPath();
  std::unique_ptr<nx::gui::Shell> shell;

  explicit ShownShell(nx::gui::ShellOptions options = {}) {
    QDir::setCurrent(QString::fromStdString(dir.path()));
    shell = std::make_unique<nx::gui::Shell>(options);
    shell->MainWindow().show();
    QApplication::processEvents();
    CloseBoxes();
  }
  ~ShownShell() {
    CloseBoxes();
    shell->MainWindow().hide();
    QDir::setCurrent(old_dir);
  }
  static void CloseBoxes() {
    for (auto* w : QApplication::topLevelWidgets()) {
      if (w->inherits("QMessageBox")) w->close();
    }
  }
  // The texts of the message boxes on screen, each then closed with its OK button.
  static std::vector<std::string> TakeBoxes() {
    std::vector<std::string> texts;
    for (auto* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (!box || !box->isVisible()) continue;
      texts.push_back(box->text().toStdString());
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
    return texts;
  }
  nx::session::Session& S() { return shell->Session(); }
  template <typename W>
  W* Find(const char* name) {
    return shell->MainWindow().findChild<W*>(name);
  }
};

// Triggers the entry `caption` of `menu` or of one of its submenus; false when none has it.
inline bool ChooseIn(QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions()) {
    if (a->menu() && ChooseIn(a->menu(), caption)) return true;
    if (!a->menu() && a->text() == caption) {
      a->trigger();
      return true;
    }
  }
  return false;
}

}  // namespace nxtest
