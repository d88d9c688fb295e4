// The shell as nxprog builds it, in a directory of its own, searching the given ports;
// with an optional firmware image file placed there before it starts.
#pragma once

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/shell.h"
#include "support/temp_dir.h"
#include "until.h"

namespace nxtest {

struct RunningShell {
  TempDir dir;
  QString old_dir = QDir::currentPath();
  std::unique_ptr<nx::gui::Shell> shell;

  explicit RunningShell(std::vector<std::string> ports, const std::vector<uint8_t>& image = {})
      : RunningShell(nx::gui::ShellOptions{std::move(ports)}, image) {}
  explicit RunningShell(nx::gui::ShellOptions options, const std::vector<uint8_t>& image = {}) {
    if (!image.empty()) {
      std::ofstream(dir.path() + "/VRxNXPlus.VFR", std::ios::binary)
          .write(reinterpret_cast<const char*>(image.data()),
                 static_cast<std::streamsize>(image.size()));
    }
    QDir::setCurrent(QString::fromStdString(dir.path()));
    shell = std::make_unique<nx::gui::Shell>(options);
    shell->MainWindow().show();
  }
  ~RunningShell() {
    for (auto* w : QApplication::topLevelWidgets()) {
      if (w->inherits("QMessageBox")) w->close();
    }
    shell->MainWindow().close();
    shell.reset();
    QDir::setCurrent(old_dir);
  }
  nx::session::Session& s() { return shell->Session(); }
  int CountLines(const std::string& text) {
    int n = 0;
    for (const auto& line : s().Log.Lines()) n += line.find(text) != std::string::npos;
    return n;
  }
  bool WaitForLine(const std::string& text, int ms = 5000) {
    return Until([&] { return CountLines(text) > 0; }, ms);
  }
  // Until the window shows `text` in its log pane. The pane, the panels and the bars are
  // refreshed together, up to 10 ms after the received bytes that changed them.
  bool WaitShown(const std::string& text, int ms = 5000) {
    auto* memo = shell->MainWindow().findChild<QPlainTextEdit*>("InfoMemo");
    return memo &&
           Until([&] { return memo->toPlainText().contains(QString::fromStdString(text)); }, ms);
  }
  // The texts of the message boxes on screen.
  std::vector<std::string> OpenBoxes() {
    std::vector<std::string> texts;
    for (auto* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
        texts.push_back(box->text().toStdString());
    }
    return texts;
  }
};

}  // namespace nxtest
