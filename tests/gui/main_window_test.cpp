/*
 * Compares what a freshly shown main window presents with fixed expectations: captions, shortcuts,
 * visible tabs, start texts, size and uncut labels. Widgets and actions are found by object name,
 * so a renamed one fails at run time and not in the build. Tests that look at the log pane or the
 * layout first run processEvents(), because those settle in the event loop. The signal test goes
 * further and shuts the window down while a dialog is open, and the last test converts filter
 * strings without any window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>

#include "gui/shell.h"
#include "qt/exit_signals.h"
#include "seams/ui.h"
#include "shown_shell.h"
#include "support/temp_dir.h"
#include "text_fit.h"

namespace {

using nx::gui::Shell;

using nxtest::ShownShell;

TEST(MainWindow, ToolButtonsHaveTheirCaptionsHintsAndStartState) {
  ShownShell sh;
  struct Case {
    const char* name;
    const char* caption;
    const char* hint;
    bool visible;
  };
  const Case cases[] = {
      {"SpdBtnExit", "退出", "Exit Application", true},
      {"SpdBtnOpen", "&加载", "Load Object File", true},
      {"SpdBtnSave", "保存", "Save as Binary File", true},
      {"SpdBtnDownLoad", "下载", "下载目标程序到编程器的FLASH中", true},
      {"SpeedButtonRD", "读取目标芯片", "从Flash芯片中读取数据", true},
      {"SpdBtnAutoP", "自动", "编程、校验并写入Option Bytes", true},
      {"SpdBtnBlkChk", "查空", "在线擦除目标MCU Flash", false},
      {"SpdBtnErase", "擦除", "在线擦除目标MCU Flash", false},
      {"SpdBtnProg", "编程", "将目标代码写入到MCU的Flash中", true},
      {"SpdBtnVerify", "校验", "编程数据的校验", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* b = sh.Find<QToolButton>(c.name);
    // Stops the whole test, since the checks below use the pointer; the rows after a missing
    // button are then not tried.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.hint));
    // isVisible() is true only if the parents are on screen too, so a button on a hidden page
    // would fail its row.
    EXPECT_EQ(b->isVisible(), c.visible);
  }
}

TEST(MainWindow, MenuEntriesHaveTheirShortcutsAndVisibility) {
  ShownShell sh;
  struct Case {
    const char* name;
    const char* caption;
    const char* key;
    bool visible;
  };
  // A hidden entry can still carry a shortcut, as ReadTargetChipMemory1 does with Ctrl+R. The
  // space that ends "Do Off-Line Monitor " is part of the caption.
  const Case cases[] = {
      {"Execute1", "&Load Data File", "Ctrl+L", true},
      {"SaveFile1", "&Save Buffer To File", "Ctrl+S", true},
      {"Exit1", "E&xit", "Ctrl+X", true},
      {"DownloadToProgrammer1", "&Download ToProgrammer", "Ctrl+D", true},
      {"ReadTargetChipMemory1", "Read Target Chip Memory", "Ctrl+R", false},
      {"EraseChip1", "&Erase Chip", "F6", true},
      {"Programming1", "&Programming", "F7", true},
      {"Verification1", "&Verification", "F8", true},
      {"AutoProgramming1", "&Auto Programming", "F5", true},
      {"AddressWrite1", "Address Write", "", false},
      {"DoOffLineMonitor1", "Do Off-Line Monitor ", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* a = sh.shell->MainWindow().Action(c.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QString::fromUtf8(c.caption));
    // toString() gives the portable form by default, and an empty string for an entry without a
    // shortcut.
    EXPECT_EQ(a->shortcut().toString(), QString(c.key));
    EXPECT_EQ(a->isVisible(), c.visible);
  }
  // The menu's action decides whether it appears in the menu bar; the QMenu itself is a popup, not
  // visible until opened.
  EXPECT_FALSE(sh.Find<QMenu>("Project1")->menuAction()->isVisible());
}

TEST(MainWindow, FirstShowWritesTheGreetingIntoTheLogPane) {
  ShownShell sh;
  QApplication::processEvents();
  QString text = sh.Find<QPlainTextEdit>("InfoMemo")->toPlainText();
  EXPECT_TRUE(text.contains("File of \"VRxNXPlus.VFR\" not Found!"));
  EXPECT_TRUE(text.contains("Hello VarnixNX-Plus User! ----- "));
  // The interface line has to be the last one, so anything logged after it during the start breaks
  // this test.
  EXPECT_TRUE(text.endsWith("3.3V Interface is selected!"));
  EXPECT_EQ(sh.Find<QLineEdit>("MCUNameEdit")->text(), QString::fromUtf8("请选择芯片的型号..."));
  EXPECT_EQ(sh.Find<QLabel>("InfoPanel")->text(), "Device = ??????");
}

// No chip is chosen here. Hidden tabs keep their index, so the numbers stay the same whichever
// tabs are shown.
TEST(MainWindow, StartHidesTheChipSetAndDataTabs) {
  ShownShell sh;
  auto* outer = sh.Find<QTabWidget>("ViewPageCtrl");
  auto* inner = sh.Find<QTabWidget>("PageControl1");
  EXPECT_TRUE(outer->isTabVisible(0));
  EXPECT_FALSE(outer->isTabVisible(1));
  EXPECT_FALSE(outer->isTabVisible(2));
  EXPECT_FALSE(inner->isTabVisible(0));
  EXPECT_TRUE(inner->isTabVisible(1));
  EXPECT_TRUE(inner->isTabVisible(2));
}

TEST(MainWindow, ClearInformationEmptiesThePane) {
  ShownShell sh;
  // Lets the greeting reach the pane first, so that the clearing has something to remove.
  QApplication::processEvents();
  sh.Find<QAction>("ClearInformation1")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(sh.Find<QPlainTextEdit>("InfoMemo")->toPlainText().isEmpty());
  EXPECT_TRUE(sh.shell->Session().Log.Lines().empty());
}

TEST(MainWindow, SerialNumberBoxesStartDisabledWithTheirTexts) {
  ShownShell sh;
  EXPECT_EQ(sh.Find<QLineEdit>("SNEdit")->text(), "0x00000000");
  EXPECT_EQ(sh.Find<QLineEdit>("GainEdit")->text(), "0x01");
  EXPECT_EQ(sh.Find<QLineEdit>("AddrEdit")->text(), "0x0000FFF0");
  EXPECT_FALSE(sh.Find<QLineEdit>("SNEdit")->isEnabled());
  EXPECT_TRUE(sh.Find<QCheckBox>("CheckBoxSN")->isEnabled());
  // isVisibleTo() leaves the window's own state out and looks only at the box and the parents
  // between them.
  EXPECT_FALSE(sh.Find<QCheckBox>("ChkBoxStrSN")->isVisibleTo(&sh.shell->MainWindow()));
}

// Outer size 888 x 672 centred on the screen, and no control cuts its text; with
// NX_SHOT_DIR set a picture of the window is saved there.
TEST(MainWindow, HasItsOuterSizeCentredAndEveryTextWhole) {
  ShownShell sh;
  auto& w = sh.shell->MainWindow();
  QApplication::processEvents();
  EXPECT_EQ(w.frameGeometry().size(), QSize(888, 672));
  const QPoint centre = w.screen()->availableGeometry().center();
  // The allowance of 2 pixels covers rounding on both axes: the centre of an 888 wide frame is
  // 443.5 pixels from its left edge, but QRect gives 443.
  EXPECT_LE((w.frameGeometry().center() - centre).manhattanLength(), 2);
  EXPECT_EQ(sh.Find<QComboBox>("ComboBoxCOM")->currentText(), "No Device Avalible");
  // Joining the list and comparing it with "" makes a failure print the texts that are cut.
  EXPECT_EQ(nxtest::CutTexts(&w).join("; ").toStdString(), "");
  // The serial-number and production page too.
  sh.Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(nxtest::CutTexts(&w).join("; ").toStdString(), "");
  if (qEnvironmentVariableIsSet("NX_SHOT_DIR")) {
    w.grab().save(qEnvironmentVariable("NX_SHOT_DIR") + "/main_window.png");
  }
}

// SIGTERM, SIGINT and SIGHUP close the window through its close path, once, with the
// ports closed, an open dialog cancelled, and no message box.
TEST(MainWindow, ASignalClosesTheWindowThroughItsClosePath) {
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signo);
    // Each signal needs a new shell, because the one before has been closed.
    ShownShell sh;
    auto& w = sh.shell->MainWindow();
    // Declared after `sh` and so destroyed before it, which keeps the handler's reference valid.
    // It must also exist before raise(), as the default action of these signals ends the process.
    nx::qt::ExitSignals exit_signals([&sh](int n) { sh.shell->CloseOnSignal(n); });
    // Starts as true so that the false expected below can come only from ShowModal().
    bool dialog_result = true;
    bool late_error = false;
    // Queued first, because ShowModal() does not return until the dialog closes; the signal is
    // raised from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      raise(signo);
      // An error the exit steps report now opens no box.
      QTimer::singleShot(50, [&] {
        sh.S().ui.ErrorBox("late error");
        late_error = true;
      });
    });
    dialog_result = sh.S().ui.ShowModal(nx::seams::Dialog::About);
    EXPECT_FALSE(dialog_result) << "the open dialog was cancelled";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000));
    // The late error may come after the dialog has returned. Waiting for it gives a box the chance
    // to appear before the search below, and keeps the locals its timer refers to alive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return late_error; }, 2000));
    EXPECT_EQ(sh.S().ExitSignal, signo);
    for (auto* top : QApplication::topLevelWidgets()) {
      EXPECT_FALSE(top->inherits("QMessageBox") && top->isVisible()) << "a box opened";
    }
    for (auto* port : sh.S().Ports) EXPECT_FALSE(port->IsOpen());
  }
}

}  // namespace

namespace {

TEST(FileDialogFilter, EachEntryCarriesItsPatternsForQt) {
  EXPECT_EQ(nx::gui::QtFilter("All Log Files(*.Log)|*.log"), "All Log Files(*.Log) (*.log)");
  // The input alternates captions and patterns between "|" signs, so four fields make two entries.
  // Each caption gets its patterns in brackets, with ";" turned into a space, and ";;" separates
  // the entries.
  EXPECT_EQ(nx::gui::QtFilter("Hex(*.HEX)|*.HEX|All Motorola Hex Files(*.S19,*.Sxx)|*.S19;*.S*"),
            "Hex(*.HEX) (*.HEX);;All Motorola Hex Files(*.S19,*.Sxx) (*.S19 *.S*)");
}

}  // namespace
