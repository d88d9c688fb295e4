// The chip-selection window and the chip-configuration tab, driven through their widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "gui/chip_select_form.h"
#include "gui/shell.h"
#include "shown_shell.h"
#include "support/temp_dir.h"
#include "text_fit.h"

namespace {

using nx::gui::Shell;
using nx::gui::TChipSeltForm;

struct ChipShell : nxtest::ShownShell {
  // The form exists, hidden, from the shell's start: the catalogue test reads its menu without
  // opening the window.
  TChipSeltForm* Form() { return shell->MainWindow().findChild<TChipSeltForm*>("ChipSeltForm"); }
  nx::session::Session& S() { return shell->Session(); }

  // Presses DevButton; `inside` runs while the selection window is open, once its menu is up.
  void OpenSelection(const std::function<void(TChipSeltForm*)>& inside) {
    // Queued before the click, because the click does not return while the window is open; the
    // timer then fires inside the window's own event loop. ASSERT_NE leaves just this lambda, not
    // the test.
    QTimer::singleShot(0, [this, inside] {
      TChipSeltForm* form = Form();
      ASSERT_NE(form, nullptr);
      EXPECT_TRUE(QTest::qWaitFor([form] { return form->PopupMenuNX()->isVisible(); }, 2000));
      inside(form);
      if (form->isVisible()) form->reject();  // never leave the test hanging in the window
    });
    Find<QPushButton>("DevButton")->click();
    QApplication::processEvents();
  }

  void Choose(const char* caption) {
    OpenSelection(
        [caption](TChipSeltForm* form) { nxtest::ChooseIn(form->PopupMenuNX(), caption); });
  }
};

TEST(ChipSelectionWindow, MenuOpensAtOnceBesideTheButtonAndAChoiceClosesIt) {
  ChipShell sh;
  auto* dev = sh.Find<QPushButton>("DevButton");
  // Positions are noted while the window is open and compared after it has closed.
  QPoint popup_at, form_at;
  bool form_shown = false;
  sh.OpenSelection([&](TChipSeltForm* form) {
    form_shown = form->isVisible();
    popup_at = form->PopupMenuNX()->pos();
    form_at = form->pos();
    EXPECT_EQ(form->windowTitle(), "Chip Selection");
    EXPECT_EQ(form->findChild<QLabel*>("Label1")->text(), QString::fromUtf8("点击选择芯片....."));
    nxtest::ChooseIn(form->PopupMenuNX(), "W25x32xx");
    EXPECT_FALSE(form->isVisible());
  });
  EXPECT_TRUE(form_shown);
  EXPECT_GT(popup_at.x(), dev->mapToGlobal(QPoint(dev->width(), 0)).x())
      << "the menu opens to the right of the button";
  // The window's corner lies 5 pixels right of the menu's corner and 10 below it.
  EXPECT_EQ(form_at, popup_at + QPoint(5, 10));
  EXPECT_EQ(sh.Find<QLineEdit>("MCUNameEdit")->text(), "W25x32xx");
  // 32 Mbit over 8 bits a byte gives 4 MByte, kept here in bytes.
  EXPECT_EQ(sh.S().Chip.ChipFullSize, 4u * 1024 * 1024);
}

TEST(ChipSelectionWindow, EscapeLeavesTheLabelAndAClickOnItReopensTheMenu) {
  ChipShell sh;
  sh.OpenSelection([](TChipSeltForm* form) {
    QMenu* menu = form->PopupMenuNX();
    const QPoint first = menu->pos();
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 1000));
    EXPECT_TRUE(form->isVisible());
    // QDialog rejects itself on Escape by default, so this holds only while the form handles the
    // key otherwise. The first Escape went to the menu and closed just that.
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "Escape in the window does not close it";

    QTest::mouseClick(form->findChild<QLabel*>("Label1"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000));
    // The menu returns to its first place and does not follow the mouse to the click.
    EXPECT_EQ(menu->pos(), first);
    menu->close();
    form->close();  // the close box: no choice
  });
  // Closed without a choice, the window leaves the prompt in the name box and no chip or size in
  // the session.
  EXPECT_EQ(sh.Find<QLineEdit>("MCUNameEdit")->text(), QString::fromUtf8("请选择芯片的型号..."));
  EXPECT_EQ(sh.S().ChipSelected, 0);
  EXPECT_EQ(sh.S().Chip.ChipFullSize, 0u);
}

// The chip name box shows every caption whole, the four longer than 16 characters too,
// and keeps it through later refreshes.
TEST(ChipSelectionWindow, TheChipNameBoxShowsLongCaptionsWhole) {
  ChipShell sh;
  auto* name = sh.Find<QLineEdit>("MCUNameEdit");
  for (const char* caption :
       {"128M Bits(128Mbit)", "256M Bits(256Mbit)", "512M Bits(512Mbit)", "1024M Bits(1024Mbit)"}) {
    SCOPED_TRACE(caption);
    sh.Choose(caption);
    // Pressing Verify stands for a later refresh, which could write the name box anew; boxes it
    // may raise are closed so the loop can go on.
    sh.shell->MainWindow().findChild<QToolButton*>("SpdBtnVerify")->click();
    nxtest::ShownShell::CloseBoxes();
    QApplication::processEvents();
    EXPECT_EQ(name->text(), caption);
    EXPECT_EQ(sh.S().Ctl.MCUNameEdit.Text, caption);
    EXPECT_TRUE(nxtest::EditShowsWhole(name)) << "the box is too narrow for the caption";
  }
}

TEST(ChipSelectionWindow, TheMenuHoldsTheWholeCatalogue) {
  ChipShell sh;
  // A std::function, since the lambda calls itself through the captured name. Submenu titles and
  // separators are passed over, so only end entries are counted.
  std::function<int(QMenu*)> count = [&](QMenu* m) {
    int n = 0;
    for (QAction* a : m->actions()) {
      if (a->menu()) {
        n += count(a->menu());
      } else if (!a->isSeparator()) {
        ++n;
      }
    }
    return n;
  };
  EXPECT_EQ(count(sh.Form()->PopupMenuNX()), 187);
}

// The window after each chip change, as the family table says; with NX_SHOT_DIR set, a
// picture of the main window is saved for each chip.
struct TabCase {
  // Menu caption to choose, text expected in the name box, and part of the picture's file name.
  const char* chip;
  bool tab_chip_set;
  bool protection;  // LabelWP and one list
  // Which list goes with protection: ComBoxWPF when true, ComBoxWP8 when false. Without protection
  // neither shows, whatever this says.
  bool wpf;
  bool srwd;
  bool qe;
  bool wrp;
  bool dev_address;
  bool read_bytes;
  bool not_blank;
  // True expects RadioGroupSpd and no GroupBoxCtrl, false the reverse; the two never show
  // together.
  bool clock;
  bool erase_blank;
  const char* size_label;
};

TEST(ChipConfigurationTab, ShowsTheControlsOfTheFamily) {
  const TabCase cases[] = {
      {"W25x16xx", true, true, true, true, true, false, false, true, true, false, true,
       "2048 KByte"},
      {"MX25L3233", true, true, true, false, true, false, false, true, true, false, true,
       "4096 KByte"},
      {"ESP8285", true, false, false, false, true, false, false, true, true, false, true,
       "1024 KByte"},
      {"24xx02", true, false, false, false, false, false, true, false, true, true, false,
       "256 Byte"},
      {"25xx640", false, false, false, false, false, false, false, false, true, true, true,
       "8 KByte"},
      {"93xx56", false, false, false, false, false, false, false, false, false, true, true,
       "256 Byte"},
      {"ATA30TSE004A", true, false, false, false, false, true, false, false, true, true, false,
       "512 Byte"},
  };
  const QString shots = qEnvironmentVariable("NX_SHOT_DIR");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chip);
    // A new shell for each chip, so no control keeps a state set by the family before.
    ChipShell sh;
    sh.Choose(c.chip);
    QApplication::processEvents();
    auto& w = sh.shell->MainWindow();
    auto shown = [&](const char* name) {
      auto* widget = w.findChild<QWidget*>(name);
      EXPECT_NE(widget, nullptr) << name;
      // The control's own state: on a hidden tab it is out of sight all the same.
      return widget && !widget->isHidden();
    };
    auto* pages = sh.Find<QTabWidget>("PageControl1");
    EXPECT_EQ(sh.Find<QLineEdit>("MCUNameEdit")->text(), c.chip);
    EXPECT_EQ(pages->isTabVisible(0), c.tab_chip_set);
    // With the tab hidden, as for 25xx640 and 93xx56, nothing is asked of the current page.
    if (c.tab_chip_set) {
      EXPECT_EQ(pages->currentIndex(), 0);
    }
    EXPECT_EQ(shown("LabelWP"), c.protection);
    EXPECT_EQ(shown("ComBoxWPF"), c.protection && c.wpf);
    EXPECT_EQ(shown("ComBoxWP8"), c.protection && !c.wpf);
    EXPECT_EQ(shown("ChkBoxSRWD"), c.srwd);
    EXPECT_EQ(shown("CheckBoxQE"), c.qe);
    EXPECT_EQ(shown("CheckBoxWRP"), c.wrp);
    EXPECT_EQ(shown("EditDevAdrX"), c.dev_address);
    EXPECT_EQ(shown("LabelDevAdr"), c.dev_address);
    EXPECT_EQ(shown("EditRD"), c.read_bytes);
    EXPECT_EQ(shown("ChkBoxNotBLK"), c.not_blank);
    EXPECT_EQ(shown("RadioGroupSpd"), c.clock);
    EXPECT_EQ(shown("GroupBoxCtrl"), !c.clock);
    // isVisible also needs every parent shown, so it is stricter than the check in the shown
    // lambda.
    EXPECT_EQ(sh.Find<QToolButton>("SpdBtnErase")->isVisible(), c.erase_blank);
    EXPECT_EQ(sh.Find<QToolButton>("SpdBtnBlkChk")->isVisible(), c.erase_blank);
    EXPECT_EQ(sh.Find<QLabel>("lbFlashSize")->text(), c.size_label);
    if (c.protection) {
      EXPECT_EQ(sh.Find<QLabel>("LabelWP")->text(), "Protected Setting: 0x00.");
    }
    if (c.dev_address) {
      EXPECT_EQ(sh.Find<QLineEdit>("EditDevAdrX")->text(), "0xA0");
    }
    if (!shots.isEmpty()) {
      w.grab().save(QDir(shots).filePath(QString("chip_%1.png").arg(QString(c.chip))));
    }
  }
}

TEST(ChipConfigurationTab, ProtectionListAndSrwdShowTheProtectByte) {
  ChipShell sh;
  sh.Choose("W25x16xx");
  QApplication::processEvents();
  sh.Find<QComboBox>("ComBoxWPF")->setCurrentIndex(5);  // as the operator's choice
  QTest::mouseClick(sh.Find<QCheckBox>("ChkBoxSRWD"), Qt::LeftButton);
  QApplication::processEvents();
  // List index 5 shifted left by two gives 0x14, and SRWD adds bit 7: 0x14 | 0x80 = 0x94.
  EXPECT_EQ(sh.S().Chip.ProtectByte, 0x94);
  EXPECT_EQ(sh.Find<QLabel>("LabelWP")->text(), "Protected Setting: 0x94.");
}

TEST(ChipConfigurationTab, VoltageClickLogsAndA18VoltChipSelects18) {
  ChipShell sh;
  auto* volt = sh.Find<QGroupBox>("RadioGpVolt");
  auto radios = volt->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 3);
  // Clicked near the left edge because a radio button takes a click only on its indicator and
  // text, and the middle of a wide one may miss both.
  QTest::mouseClick(radios[1], Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(sh.S().Ctl.RadioGpVolt.ItemIndex, 1);
  // The low three bits hold the voltage choice as a flag and not as the index: button 1 gives
  // 0x01, button 2 gives 0x04 below.
  EXPECT_EQ(sh.S().OpFlags & 0x07, 0x01);
  // Compares what follows the first space at or after index 2, which drops the prefix of the line.
  // With no such space, npos + 1 wraps to 0 and the whole line is compared.
  EXPECT_EQ(sh.S().Log.Lines().back().substr(sh.S().Log.Lines().back().find(' ', 2) + 1),
            "5.0V Interface is selected!");
  const size_t before = sh.S().Log.Lines().size();
  QTest::mouseClick(radios[1], Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(sh.S().Log.Lines().size(), before) << "no change, no click handling";

  sh.Choose("MX25U1001Exx");
  QApplication::processEvents();
  // No button is clicked here: the chip alone moves the choice from button 1 to button 2, and the
  // old bit 0x01 is cleared.
  EXPECT_TRUE(radios[2]->isChecked());
  EXPECT_EQ(sh.S().OpFlags & 0x07, 0x04);
}

}  // namespace
