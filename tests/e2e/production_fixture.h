// The window as an operator meets it in production: nxsim units on pseudo-terminals, the
// shell searching them, controls clicked and typed into, and each unit's chip memory read
// back through nxsim's dump when it ends.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/shell.h"
#include "link/serial_numbers.h"
#include "seams/serial_port.h"
#include "sim_process.h"
#include "support/temp_dir.h"
#include "until.h"

namespace nxtest {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

class Production : public ::testing::Test {
 protected:
  // nxsim with `units` units, dumping their memories into the test's directory, and the
  // shell searching them.
  void Start(int units, QStringList extra = {}) {
    QStringList args{"--units",      QString::number(units),
                     "--dump",       QString::fromStdString(dir_.path() + "/unit%d.bin"),
                     "--dump-spare", QString::fromStdString(dir_.path() + "/spare%d.bin")};
    args += extra;
    sim_ = std::make_unique<SimProcess>(args);
    ASSERT_EQ(sim_->Ports().size(), static_cast<size_t>(units));
    old_dir_ = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir_.path()));
    shell_ = std::make_unique<nx::gui::Shell>(nx::gui::ShellOptions{sim_->Ports()});
    W().show();
    ASSERT_TRUE(Until([&] { return S().Ch[0].Connected + S().Ch[1].Connected == units; }, 5000));
  }
  void TearDown() override {
    CloseBoxes();
    if (shell_) W().close();
    shell_.reset();
    if (!old_dir_.isEmpty()) QDir::setCurrent(old_dir_);
  }
  static void CloseBoxes() {
    for (auto* top : QApplication::topLevelWidgets()) {
      if (top->inherits("QMessageBox") && top->isVisible()) top->close();
    }
  }
  // The texts of the message boxes on screen.
  static std::vector<std::string> OpenBoxes() {
    std::vector<std::string> texts;
    for (auto* top : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
        texts.push_back(box->text().toStdString());
    }
    return texts;
  }
  // Presses OK on every message box on screen.
  static void ConfirmBoxes() {
    for (auto* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (box && box->isVisible()) QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
  }
  // The window as the operator has it once the start-up box is confirmed (a window-modal
  // box keeps every key from the window) and the chosen chip is shown: active, refreshed.
  bool Operable() {
    ConfirmBoxes();
    S().ui.Changed();
    QApplication::processEvents();
    W().activateWindow();
    return QTest::qWaitForWindowActive(&W());
  }
  QWidget& W() { return shell_->MainWindow(); }
  nx::session::Session& S() { return shell_->Session(); }
  const std::string& Dir() const { return dir_.path(); }
  int Lines(const std::string& text) {
    int n = 0;
    for (const auto& line : S().Log.Lines()) n += line.find(text) != std::string::npos;
    return n;
  }
  void Click(const char* name, QWidget* in = nullptr) {
    auto* b = (in ? in : &W())->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    // A check box takes clicks on its box and caption only, at its left end.
    const QPoint at = qobject_cast<QCheckBox*>(b) ? QPoint(8, b->height() / 2) : b->rect().center();
    QTest::mouseClick(b, Qt::LeftButton, {}, at);
  }
  // Opens the main menu `menu` and clicks its entry `entry`, which must be shown.
  void ChooseMenuEntry(const char* menu, const char* entry) {
    auto* m = W().findChild<QMenu*>(menu);
    ASSERT_NE(m, nullptr) << menu;
    QAction* action = nullptr;
    for (auto* a : m->actions()) {
      if (a->objectName() == entry) action = a;
    }
    ASSERT_NE(action, nullptr) << entry;
    ASSERT_TRUE(action->isVisible()) << entry << " is hidden";
    m->popup(W().mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(action).center());
  }
  void Type(const char* name, const QString& text, QWidget* in = nullptr) {
    auto* e = (in ? in : &W())->findChild<QLineEdit*>(name);
    ASSERT_NE(e, nullptr) << name;
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  // Runs `fill` on the window named `name` (or of that class) once it is on screen, as a
  // modal dialog that the next step opens; the flag returned tells whether it ran.
  std::shared_ptr<bool> WhenShown(const char* name, std::function<void(QWidget*)> fill) {
    auto done = std::make_shared<bool>(false);
    // Ends with the window at the latest, shown or not.
    auto* poll = new QTimer(&W());
    int tries = 500;
    QObject::connect(poll, &QTimer::timeout, [poll, tries, name, fill, done]() mutable {
      for (auto* top : QApplication::topLevelWidgets()) {
        if ((top->objectName() == name || top->inherits(name)) && top->isVisible()) {
          poll->stop();
          poll->deleteLater();
          *done = true;
          fill(top);
          return;
        }
      }
      if (--tries == 0) {
        poll->stop();
        poll->deleteLater();
      }
    });
    poll->start(10);
    return done;
  }
  static bool Until(const std::function<bool()>& done, int ms) { return nxtest::Until(done, ms); }
  // The buffer saved through the tool button and its file dialog, the operator pasting the
  // file's path, without its extension, into the name box (the dialog opens where the last
  // one was left). The path of the file written.
  std::string SaveBuffer(const std::string& name) {
    const std::string path = dir_.path() + "/" + name;
    auto shown = WhenShown("QFileDialog", [path](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (!edit) return;
      QApplication::clipboard()->setText(QString::fromStdString(path));
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
      QTest::keyClick(edit, Qt::Key_Return);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the file dialog stayed open";
        static_cast<QDialog*>(dialog)->reject();
      }
    });
    Click("SpdBtnSave");
    EXPECT_TRUE(*shown) << "no file dialog";
    return path + ".bin";
  }
  // Both channels' runs ended with success.
  bool BothSucceeded(int runs, int ms) {
    return Until([&] { return Lines("C1: 操作成功！") == runs && Lines("C2: 操作成功！") == runs; },
                 ms);
  }
  // nxsim writes the chip memories when it ends.
  Bytes Dump(int unit) {
    sim_->Terminate();
    return ReadFile(dir_.path() + "/unit" + std::to_string(unit) + ".bin");
  }
  // The spare bytes of a 528-byte-page chip, 16 a page; nxsim writes them when it ends.
  Bytes DumpSpare(int unit) {
    sim_->Terminate();
    return ReadFile(dir_.path() + "/spare" + std::to_string(unit) + ".bin");
  }
  Bytes Buffer(uint32_t size, uint32_t from = 0) {
    const auto v = S().Data.DataBuf.View(from, size);
    return Bytes(v.begin(), v.end());
  }
  void ShowTab(const char* name) {
    auto* page = W().findChild<QWidget*>(name);
    ASSERT_NE(page, nullptr) << name;
    for (QWidget* p = page->parentWidget(); p; p = p->parentWidget()) {
      if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
        ASSERT_EQ(tabs->currentWidget(), page);
        return;
      }
    }
  }
  void SerialNumbersOn(const char* value, const char* step, const char* address, bool big) {
    ShowTab("TabProCtrl");
    Click("CheckBoxSN");
    // The boxes come alive with the window's next refresh.
    ASSERT_TRUE(QTest::qWaitFor([&] { return W().findChild<QLineEdit*>("SNEdit")->isEnabled(); }));
    Type("SNEdit", value);
    Type("GainEdit", step);
    Type("AddrEdit", address);
    if (big) Click("SNOrderChk");
    Click("ChkBoxPCSN");
  }

  TempDir dir_;
  std::unique_ptr<SimProcess> sim_;
  std::unique_ptr<nx::gui::Shell> shell_;
  QString old_dir_;
};

// Records what the core hands a channel's port, and passes it on.
class Tap : public nx::seams::SerialPort {
 public:
  explicit Tap(nx::seams::SerialPort* real) : real_(real) {}
  bool Open(std::string_view name, std::string& error) override { return real_->Open(name, error); }
  bool IsOpen() const override { return real_->IsOpen(); }
  void Close() override { real_->Close(); }
  int Write(std::span<const uint8_t> bytes) override {
    writes.emplace_back(bytes.begin(), bytes.end());
    return real_->Write(bytes);
  }
  std::vector<Bytes> writes;

 private:
  nx::seams::SerialPort* real_;
};

}  // namespace nxtest
