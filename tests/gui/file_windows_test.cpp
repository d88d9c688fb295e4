// The log-configuration dialog and the log file written as the main window closes,
// driven through their widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/text_codec.h"
#include "gui/log_cfg_form.h"
#include "session/log_lines.h"
#include "shown_shell.h"
#include "text_fit.h"

namespace {

using nx::gui::TLogCfgForm;

// Drives the log dialog from inside its own event loop, then checks what its choices leave in the
// session and in the log file. OpenDialog takes the test's steps as a function, runs them while
// the dialog is visible and returns after it has closed, so checks on the outcome follow the call.
// The dialog's choices land in S().Ctl.LogCfgForm, and closing the main window writes the file
// from them. That is why the last test can set those fields directly and skip the dialog.
struct LogShell : nxtest::ShownShell {
  TLogCfgForm* Form() { return shell->MainWindow().findChild<TLogCfgForm*>("LogCfgForm"); }
  template <typename W>
  W* InForm(const char* name) {
    return Form()->findChild<W*>(name);
  }
  QRadioButton* Radio(const char* group, int index) {
    // The index is the button's place among the group's children, not a caption. It is not
    // checked, so the group must exist and hold more than `index` buttons.
    return InForm<QGroupBox>(group)->findChildren<QRadioButton*>()[index];
  }

  // "&File" > "Config Log File"; `inside` runs while the dialog is open.
  void OpenDialog(const std::function<void()>& inside) {
    // Queued before the action is triggered, so that it fires from the event loop that runs while
    // the dialog is open; set afterwards, it would come too late for a dialog that holds the
    // trigger's call.
    QTimer::singleShot(0, [this, inside] {
      ASSERT_TRUE(QTest::qWaitFor([this] { return Form() && Form()->isVisible(); }, 2000));
      inside();
      CloseBoxes();
      // Steps that leave the dialog open, as the first test's do, would otherwise keep OpenDialog
      // from returning. Message boxes go first, as they lie over the form.
      if (Form()->isVisible()) Form()->reject();
    });
    shell->MainWindow().Action("ConfigLogFile1")->trigger();
  }
  // Clicks near the top left corner, where a check box or radio button has its indicator; the
  // middle of a wide one can lie beyond its text and miss.
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
  static bool BoxShown(const char* text) {
    for (auto* w : QApplication::topLevelWidgets()) {
      if (w->inherits("QMessageBox") && w->isVisible() &&
          w->property("text").toString() == QString::fromUtf8(text)) {
        return true;
      }
    }
    return false;
  }
};

// Binary mode keeps CR and LF as written, which the tests of line ends rely on. A file that cannot
// be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LogConfigDialog, ControlsFollowTheCheckBoxAndTheNamingChoice) {
  LogShell sh;
  sh.OpenDialog([&] {
    auto* form = sh.Form();
    EXPECT_EQ(form->windowTitle(), "Config Log File.");
    EXPECT_EQ(form->size(), QSize(573, 375));
    auto* log = sh.InForm<QCheckBox>("CheckBoxLog");
    auto* creat = sh.InForm<QGroupBox>("RadioGrpCreat");
    auto* mode = sh.InForm<QGroupBox>("RadioGrpMod");
    auto* name = sh.InForm<QLineEdit>("EditLogName");
    auto* browse = sh.InForm<QToolButton>("SpeedButtonOP");
    EXPECT_TRUE(log->isChecked());
    EXPECT_TRUE(creat->isEnabled());
    // The three are joined with "or" inside EXPECT_FALSE, so a single enabled one fails the check.
    EXPECT_FALSE(mode->isEnabled() || name->isEnabled() || browse->isEnabled());
    EXPECT_EQ(name->text(), "NX_2016xx.log");

    sh.Click(log);
    EXPECT_FALSE(log->isChecked());
    EXPECT_FALSE(creat->isEnabled());
    sh.Click(log);
    // Ticking the box again enables the naming fields as well, although the first naming choice is
    // still selected.
    EXPECT_TRUE(creat->isEnabled() && mode->isEnabled() && name->isEnabled());

    sh.Click(sh.Radio("RadioGrpCreat", 0));  // already chosen: no click event
    sh.Click(sh.Radio("RadioGrpCreat", 1));
    EXPECT_TRUE(mode->isEnabled() && name->isEnabled() && browse->isEnabled());
    sh.Click(sh.Radio("RadioGrpMod", 2));
    // The session follows the click at once, before OK is pressed.
    EXPECT_EQ(sh.S().Ctl.LogCfgForm.RadioGrpMod.ItemIndex, 2);
    sh.Click(sh.Radio("RadioGrpCreat", 0));
    // Going back to the first choice also resets what it disables: the name is emptied and the
    // mode returns from 2 to 0.
    EXPECT_FALSE(mode->isEnabled() || name->isEnabled() || browse->isEnabled());
    EXPECT_EQ(name->text(), "");
    EXPECT_TRUE(sh.Radio("RadioGrpMod", 0)->isChecked());
  });
}

TEST(LogConfigDialog, OkRefusesAnEmptyGivenNameThenTakesATypedOne) {
  LogShell sh;
  const std::string path = sh.dir.path() + "/op.log";
  sh.OpenDialog([&] {
    sh.Click(sh.Radio("RadioGrpCreat", 1));
    auto* name = sh.InForm<QLineEdit>("EditLogName");
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    auto* ok = sh.InForm<QPushButton>("OK");
    sh.Click(ok);
    EXPECT_TRUE(
        QTest::qWaitFor([] { return LogShell::BoxShown("请输入有效的Log文件名称！"); }, 1000));
    EXPECT_TRUE(sh.Form()->isVisible());
    // The warning has to go before typing, so that the keys can reach the name box again.
    sh.CloseBoxes();
    QTest::keyClicks(name, QString::fromStdString(path));
    // With NX_SHOT_DIR set, a picture of the filled dialog is saved there; without it the test
    // runs the same.
    if (std::getenv("NX_SHOT_DIR")) {
      sh.Form()->grab().save(QString(std::getenv("NX_SHOT_DIR")) + "/log_cfg_form.png");
    }
    sh.Click(ok);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sh.Form()->isVisible(); }, 1000));
  });
  EXPECT_EQ(sh.S().Ctl.LogCfgForm.EditLogName.Text, path);
}

// Chosen in the dialog, UTF-8 with LF is what a Linux tool reads: the whole appended file,
// its head included.
TEST(LogFileAtExit, Utf8ChosenInTheDialogWritesUtf8WithLf) {
  LogShell sh;
  const std::string path = sh.dir.path() + "/exit.log";
  sh.OpenDialog([&] {
    sh.Click(sh.Radio("RadioGrpCreat", 1));
    sh.Click(sh.Radio("RadioGrpMod", 2));
    sh.Click(sh.Radio("RadioGrpEnc", 1));
    // CutTexts lists the texts that do not fit their widgets; joined into one string, a failure
    // prints them all.
    EXPECT_EQ(nxtest::CutTexts(sh.Form()).join("; ").toStdString(), "");
    auto* name = sh.InForm<QLineEdit>("EditLogName");
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, QString::fromStdString(path));
    sh.Click(sh.InForm<QPushButton>("OK"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sh.Form()->isVisible(); }, 1000));
  });
  EXPECT_EQ(sh.S().Ctl.LogCfgForm.RadioGrpEnc.ItemIndex, 1);
  nx::session::AddInfoLine(sh.S(), "芯片1 ：操作成功！");
  sh.shell->MainWindow().close();
  const std::string text = ReadText(path);
  // Built after the window has closed, so lines logged during the close are counted too. The
  // comparison is exact, so a single CR or a missing line fails it.
  std::string want = "Quorix Log File!\n";
  for (const auto& line : sh.S().Log.Lines()) want += line + "\n";
  EXPECT_EQ(text, want);
  EXPECT_NE(text.find("芯片1 ：操作成功！\n"), std::string::npos);
}

// RadioGrpEnc is left as the session starts with it, so this covers the encoding used when nobody
// chooses one.
TEST(LogFileAtExit, ClosingTheMainWindowWritesTheGivenFileOnceAsGbk) {
  LogShell sh;
  const std::string path = sh.dir.path() + "/exit.log";
  auto& d = sh.S().Ctl.LogCfgForm;
  d.RadioGrpCreat.ItemIndex = 1;
  d.EditLogName.Text = path;
  d.RadioGrpMod.ItemIndex = 2;
  nx::session::AddInfoLine(sh.S(), "芯片1 ：操作成功！");
  sh.shell->MainWindow().close();
  // The second close must write nothing more: a repeated head or log would break the exact
  // comparison below.
  sh.shell->MainWindow().close();
  const std::string text = ReadText(path);
  // rfind from position 0 matches only at the start of the text, so this checks the raw head,
  // which is ASCII and reads the same before decoding.
  EXPECT_EQ(text.rfind("Quorix Log File!\r\n", 0), 0u);
  EXPECT_EQ(nx::base::FromGbk(text), "Quorix Log File!\r\n" + sh.S().Log.Text());
}

}  // namespace
