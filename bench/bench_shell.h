// One application and one shown main window for a whole benchmark run of the shell.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "gui/shell.h"

namespace nxbench {

struct BenchShell {
  int argc = 1;
  char name[8] = "nxbench";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> app;
  QTemporaryDir dir;
  std::unique_ptr<nx::gui::Shell> shell;

  BenchShell() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
    QDir::setCurrent(dir.path());
    shell = std::make_unique<nx::gui::Shell>(nx::gui::ShellOptions{});
    shell->MainWindow().show();
    QApplication::processEvents();
    for (auto* w : QApplication::topLevelWidgets()) {
      if (w->inherits("QMessageBox")) w->close();
    }
    QApplication::processEvents();
  }
};

}  // namespace nxbench
