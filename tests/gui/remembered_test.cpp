// What a second run finds of the first: chip, folder, recent files, log-file choice and the
// window's place, through the settings file (a temporary one: gui_main.cpp).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <fstream>

#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "gui/log_cfg_form.h"
#include "gui/main_window.h"
#include "gui_steps.h"
#include "records/record_settings.h"
#include "shown_shell.h"
#include "support/temp_dir.h"

namespace {

nx::gui::ShellOptions Remembering() {
  nx::gui::ShellOptions o;
  o.remember = true;
  return o;
}

// One run of the program with remembering on. Building a second Station after the first is
// destroyed stands for a restart; only the settings file connects the two.
struct Station : nxtest::ShownShell {
  Station() : ShownShell(Remembering()) {}
  QString Chip() { return Find<QLineEdit>("MCUNameEdit")->text(); }
  QMenu* Recent() { return Find<QMenu>("RecentFiles1"); }
  // The captions include the mnemonic, as in "&1 /path/file.bin", so they check the numbering as
  // well as the order.
  QStringList RecentCaptions() {
    QStringList out;
    for (QAction* a : Recent()->actions()) out << a->text();
    return out;
  }
  // Typing opens the completer's popup, which takes the keys while it is up. Escape closes it, so
  // that Return reaches the search box itself.
  void ChooseBySearch(const char* typed) {
    auto* box = Find<QLineEdit>("ChipSearchEdit");
    box->setFocus();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box->completer()->popup(), Qt::Key_Escape);
    QTest::keyClick(box, Qt::Key_Return);
  }
  void Load(const std::string& path) {
    ASSERT_TRUE(nxtest::AnswerFileDialog(
        path, [&] { QTest::mouseClick(Find<QToolButton>("SpdBtnOpen"), Qt::LeftButton); }));
  }
  // File > Config Log File: the log check box clicked off, then OK.
  void LogOff() {
    // The menu click does not return while the dialog is open, so a timer set going beforehand
    // works the dialog from within its event loop.
    bool done = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* form = shell->MainWindow().findChild<nx::gui::TLogCfgForm*>("LogCfgForm");
      if (!form || !form->isVisible()) return;
      // Stopped before the clicks, so that events handled during them cannot start this handler a
      // second time.
      poll.stop();
      // A click toggles, so this switches the log off only when the box starts ticked, as it does
      // after the settings are cleared.
      QTest::mouseClick(form->findChild<QCheckBox*>("CheckBoxLog"), Qt::LeftButton, {},
                        QPoint(5, 5));
      QTest::mouseClick(form->findChild<QPushButton*>("OK"), Qt::LeftButton);
      done = true;
      // Should OK leave the dialog open, this closes it, so that the test fails instead of
      // hanging.
      if (form->isVisible()) form->reject();
    });
    poll.start(10);
    ASSERT_TRUE(nxtest::ClickMenuEntry(shell->MainWindow(), "File1", "ConfigLogFile1"));
    poll.stop();
    EXPECT_TRUE(done) << "no log dialog";
  }
};

class Remembered : public ::testing::Test {
 protected:
  // Cleared on both sides of a test: nothing from an earlier one is remembered here, and nothing
  // from here by a later one.
  void SetUp() override { records.clear(); }
  void TearDown() override { records.clear(); }
  struct Settings {
    void clear() {
      // A fresh object for each use; sync writes the clearing out before a shell reads the
      // settings.
      QSettings s = nx::records::ProgramSettings();
      s.clear();
      s.sync();
    }
  } records;
  nxtest::TempDir files;
  std::string File(const char* name, size_t n) {
    const std::string path = files.path() + "/" + name;
    // The temporary stream closes at the end of the statement, so the file is complete when its
    // path is returned.
    std::ofstream(path, std::ios::binary) << std::string(n, '\x42');
    return path;
  }
};

// Guards the other tests, whose setup clears the whole file: it must lie under the configuration
// folder set for the test run.
TEST_F(Remembered, TheSettingsFileIsNotTheUsers) {
  const QString where = nx::records::ProgramSettings().fileName();
  EXPECT_TRUE(where.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME"))) << where.toStdString();
}

TEST_F(Remembered, ASecondRunStartsWhereTheFirstLeftOff) {
  const std::string first = File("first.bin", 100);
  const std::string second = File("second.bin", 200);
  {
    Station run;
    run.ChooseBySearch("24xx16");
    ASSERT_EQ(run.Chip(), "24xx16");
    run.Load(first);
    run.Load(second);
    run.LogOff();
    run.shell->MainWindow().move(60, 70);
    // The window is closed and then, with the block, destroyed, so the first run has ended before
    // the second reads the settings.
    run.shell->MainWindow().close();
  }
  Station run;
  EXPECT_EQ(run.Chip(), "24xx16");
  EXPECT_TRUE(run.S().ChipSelected);
  // The file loaded last comes first.
  EXPECT_EQ(run.RecentCaptions(), (QStringList{"&1 " + QString::fromStdString(second),
                                               "&2 " + QString::fromStdString(first)}));
  EXPECT_FALSE(run.S().DataLoaded);  // a file is loaded only when asked for
  EXPECT_FALSE(run.S().Ctl.LogCfgForm.CheckBoxLog.Checked);
  // The choices that belong to the log file are disabled along with its check box.
  EXPECT_FALSE(run.S().Ctl.LogCfgForm.RadioGrpCreat.Enabled);
  EXPECT_EQ(run.shell->MainWindow().pos(), QPoint(60, 70));
  EXPECT_EQ(run.shell->MainWindow().findChild<QObject*>("RecentFiles1") != nullptr, true);
  // The file dialog opens in the folder of the last file chosen.
  QString shown_dir;
  QTimer poll;
  // The click below blocks while the dialog is open; the timer notes its folder and rejects it, so
  // nothing is loaded.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (auto* top : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(top);
      if (!dialog || !dialog->isVisible()) continue;
      shown_dir = dialog->directory().absolutePath();
      dialog->reject();
    }
  });
  poll.start(10);
  QTest::mouseClick(run.Find<QToolButton>("SpdBtnOpen"), Qt::LeftButton);
  poll.stop();
  EXPECT_EQ(shown_dir.toStdString(), files.path());
}

TEST_F(Remembered, ARecentFileLoadsWhenChosenAndAMissingOneSaysSo) {
  const std::string kept = File("kept.bin", 300);
  const std::string gone = File("gone.bin", 400);
  {
    Station run;
    run.ChooseBySearch("24xx16");
    // Loaded in this order, the kept file becomes entry 0 and the other entry 1.
    run.Load(gone);
    run.Load(kept);
  }
  // Deleted between the runs: the second run still lists both, since a missing file is noticed
  // only when chosen.
  std::remove(gone.c_str());
  Station run;
  ASSERT_EQ(run.RecentCaptions().size(), 2) << run.RecentCaptions().join('|').toStdString();
  // File opened with a click, the recent files' submenu with the keys.
  auto* file = run.Find<QMenu>("File1");
  QMenuBar* bar = run.shell->MainWindow().menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file, 2000));
  // The submenu's entry is made the active one first, because the Right key opens the submenu of
  // the active entry.
  file->setActiveAction(run.Recent()->menuAction());
  QTest::keyClick(file, Qt::Key_Right);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(run.Recent(), 2000));
  QTest::mouseClick(run.Recent(), Qt::LeftButton, {},
                    run.Recent()->actionGeometry(run.Recent()->actions()[0]).center());
  ASSERT_TRUE(run.S().DataLoaded) << nxtest::ShownShell::TakeBoxes().size();
  EXPECT_EQ(run.S().Ctl.ProductEditX.Text, kept);

  ASSERT_EQ(run.Recent()->actions().size(), 2);
  run.Recent()->actions()[1]->trigger();
  // Choosing the missing file tells its name once and drops it from the list, leaving the other as
  // number 1.
  EXPECT_EQ(run.TakeBoxes(),
            std::vector<std::string>{"文件\"" + gone + "\"不存在，已从最近打开的文件中删除！"});
  EXPECT_EQ(run.RecentCaptions(), QStringList{"&1 " + QString::fromStdString(kept)});
  EXPECT_EQ(run.S().Ctl.ProductEditX.Text, kept);  // what was loaded stays
}

TEST_F(Remembered, AShellNotAskedToRememberLeavesTheSettingsAlone) {
  {
    nxtest::ShownShell plain;
    // The chip is set in the session directly, and Changed with the event pass lets the window
    // take it up, giving the shell its chance to store it.
    nx::chips::ChooseChip(plain.S(), *nx::chips::FindChipEntry("24xx16"));
    plain.shell->Session().ui.Changed();
    QApplication::processEvents();
  }
  // SetUp emptied the file, so any key found here was written by this shell.
  EXPECT_TRUE(nx::records::ProgramSettings().allKeys().isEmpty());
}

}  // namespace
