// The main menu's shortcuts that start no transfer, typed through the window system as a
// keyboard delivers them: the file dialogs, the hidden read entry, and the way out.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <filesystem>
#include <string>

#include "production_fixture.h"
#include "support/chains.h"

namespace {

class MenuKeys : public nxtest::Production {
 protected:
  void Press(const char* keys) { QTest::keySequence(W().windowHandle(), QKeySequence(keys)); }
  // The accept mode of the file dialog that `keys` opened, cancelled with Escape; -1: none.
  int FileDialogOf(const char* keys) {
    auto mode = std::make_shared<int>(-1);
    auto shown = WhenShown("QFileDialog", [mode](QWidget* dialog) {
      *mode = static_cast<int>(static_cast<QFileDialog*>(dialog)->acceptMode());
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // The offscreen platform, unlike a window manager, leaves no window active once a
    // dialog has closed.
    W().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&W()));
    Press(keys);
    (void)Until([&] { return *shown; }, 2000);
    return *mode;
  }
};

TEST_F(MenuKeys, CtrlLAndCtrlSOpenTheLoadAndSaveDialogs) {
  Start(1);
  nxtest::ChooseChip(S(), "24xx16");
  nxtest::LoadPattern(S(), 2048, 2);
  ASSERT_TRUE(Operable());
  EXPECT_EQ(FileDialogOf("Ctrl+L"), QFileDialog::AcceptOpen);
  EXPECT_EQ(S().DataLoaded, 1) << "a cancelled load keeps the data";
  EXPECT_EQ(FileDialogOf("Ctrl+S"), QFileDialog::AcceptSave);
  EXPECT_EQ(OpenBoxes(), std::vector<std::string>{"没有数据需要保存!"});
}

// The entry is hidden, and so is its key: nothing is read.
TEST_F(MenuKeys, CtrlRReadsNothingWhileItsEntryIsHidden) {
  Start(1);
  nxtest::ChooseChip(S(), "24xx16");
  ASSERT_TRUE(Operable());
  nxtest::Tap tap(S().Ch[0].Comm);
  S().Ch[0].Comm = &tap;
  Press("Ctrl+R");
  QApplication::processEvents();
  // Read chip sends its first packet from the key's own handler.
  EXPECT_TRUE(tap.writes.empty());
  EXPECT_EQ(S().Ch[0].Busy, 0);
  S().Ch[0].Comm = S().Ports[0];
  // The same key reaches a shown entry: F7 on the same window starts Program.
  nxtest::LoadPattern(S(), 2048, 2);
  S().Ch[0].Comm = &tap;
  Press("F7");
  QApplication::processEvents();
  EXPECT_FALSE(tap.writes.empty());
  (void)Until([&] { return S().Ch[0].Busy == 0; }, 3000);
  S().Ch[0].Comm = S().Ports[0];
}

TEST_F(MenuKeys, CtrlXClosesThePortsAndTheWindowAndWritesTheLog) {
  Start(2);
  ASSERT_TRUE(Operable());
  Press("Ctrl+X");
  ASSERT_TRUE(Until([&] { return !W().isVisible(); }, 2000));
  EXPECT_FALSE(S().Ports[0]->IsOpen());
  EXPECT_FALSE(S().Ports[1]->IsOpen());
  int logs = 0;
  for (const auto& f : std::filesystem::directory_iterator(Dir() + "/Log"))
    logs += f.is_regular_file();
  EXPECT_EQ(logs, 1);
}

}  // namespace
