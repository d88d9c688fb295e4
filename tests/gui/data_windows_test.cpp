/*
 * Loads generated images into a running shell and checks how the hex grid and the data view window
 * show them, along with the choice of checksum. DataShell sets the chip fields in the session by
 * hand, writes the bytes to a temporary file and reads it back through the program's loader, so
 * the widgets show the session's own buffer. Edits go the other way, from the window's boxes into
 * that buffer and on to the status bar. The expected addresses follow from 16 bytes a row.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <fstream>

#include "data/data_file.h"
#include "data/data_summary.h"
#include "gui/data_view_form.h"
#include "gui/shell.h"
#include "shown_shell.h"
#include "support/temp_dir.h"

using namespace nx;

namespace {

struct DataShell : nxtest::ShownShell {
  // A chip of `family` and `size`, then a binary file with `bytes` loaded as the load
  // command does once its dialog has given the path.
  void Load(uint8_t family, uint32_t size, const std::vector<uint8_t>& bytes) {
    auto& s = S();
    s.Chip.ChipFamily = family;
    s.Chip.ChipFullSize = s.Chip.ChipSize = size;
    s.ChipSelected = 1;
    const std::string path = dir.path() + "/image.bin";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before LoadDataFile opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    s.Data.DataBuf.FillAll(0xFF);
    s.DataLoaded = 1;
    data::LoadDataFile(s, path);
    if (family == 32) {
      data::RepackDataFlash(s);
    } else {
      data::ShowDataSummary(s);
    }
    // The page is set in the session and in the widget alike, so the two agree and the grid is in
    // sight.
    s.Ctl.ViewPageIndex = 1;
    shell->MainWindow().findChild<QTabWidget*>("ViewPageCtrl")->setCurrentIndex(1);
    QApplication::processEvents();
  }
  void Shot(QWidget& w, const char* name) {
    const QString shots = qEnvironmentVariable("NX_SHOT_DIR");
    if (!shots.isEmpty()) w.grab().save(QDir(shots).filePath(name));
  }
};

std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> v(n);
  // The shift makes neighbouring blocks of 256 bytes differ: byte 0 is 0, while byte 0x100 is
  // 0x700 + 1, cut to 1. Without it, a row from the wrong block would look right.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  return v;
}

TEST(HexViewer, EepromLoadFillsTheGridWithItsLayout) {
  DataShell sh;
  auto bytes = Counting(256);
  bytes[0] = 'N';
  bytes[1] = 'X';
  sh.Load(160, 256, bytes);
  auto* view = sh.Find<QTableView>("HexViewer");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  auto* model = view->model();
  // 256 bytes in rows of 16 make 16 rows; the 18 columns are the address, 16 bytes and the text.
  ASSERT_EQ(model->rowCount(), 16);
  ASSERT_EQ(model->columnCount(), 18);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "  0");
  EXPECT_EQ(model->headerData(16, Qt::Horizontal).toString(), "  f");
  EXPECT_EQ(model->index(1, 0).data().toString(), "0x00000010");
  EXPECT_EQ(model->index(0, 1).data().toString(), "4e");
  EXPECT_EQ(model->index(0, 17).data().toString().left(2), "NX");
  EXPECT_EQ(view->columnWidth(0), 70);
  EXPECT_EQ(view->columnWidth(5), 25);
  EXPECT_EQ(view->columnWidth(17), 130);
  EXPECT_EQ(view->verticalHeader()->defaultSectionSize(), 20);
  sh.Shot(sh.shell->MainWindow(), "hexgrid_eeprom.png");
}

TEST(HexViewer, DataFlashGridReachesItsLastRow) {
  DataShell sh;
  sh.Load(32, 0x210000, Counting(0x210000));
  auto* view = sh.Find<QTableView>("HexViewer");
  // 0x210000 / 16 = 135168 rows, so the last one starts at 135167 * 16 = 0x20fff0.
  ASSERT_EQ(view->model()->rowCount(), 135168);
  view->scrollToBottom();
  QApplication::processEvents();
  const int last_row = view->rowAt(view->viewport()->height() - 1);
  EXPECT_GT(last_row, 135100);
  EXPECT_EQ(view->model()->index(135167, 0).data().toString(), "0x0020fff0");
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
  QApplication::processEvents();
  sh.Shot(sh.shell->MainWindow(), "hexgrid_dataflash.png");
}

TEST(HexViewer, BytesChangedUnderTheGridShowAtTheNextRefresh) {
  DataShell sh;
  sh.Load(160, 256, Counting(256));
  auto* view = sh.Find<QTableView>("HexViewer");
  sh.S().Data.DataBuf.Set(0x11, 0xAB);
  // Address 0x11 is row 1, byte 1, which lies in column 2 after the address column. The model
  // gives the new byte with no reload between.
  EXPECT_EQ(view->model()->index(1, 2).data().toString(), "ab");
}

TEST(ChecksumTab, RadioGroupChoosesTheFileSum) {
  DataShell sh;
  auto* box = sh.Find<QWidget>("RadioGrpSumDP");
  ASSERT_NE(box, nullptr);
  auto buttons = box->findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0]->text(), QString::fromUtf8("显示芯片校验和"));
  EXPECT_EQ(buttons[1]->text(), QString::fromUtf8("显示文件校验和"));
  buttons[1]->click();
  EXPECT_EQ(sh.S().Data.ShowFileSum, 1);
  buttons[0]->click();
  EXPECT_EQ(sh.S().Data.ShowFileSum, 0);
}

TEST(DataViewForm, PagesWithButtonsKeysAndGo) {
  DataShell sh;
  sh.Load(0, 0x20000, Counting(0x20000));
  sh.S().Ctl.ChkBoxCPES.Checked = true;
  sh.S().Data.ChipEndAdr = 0x1FFFF;
  auto* form = sh.shell->MainWindow().findChild<gui::TDataViewForm*>("DataViewForm");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "View Data Buffer Form");
  form->show();  // as the menu's modal showing does, without its event loop
  QApplication::processEvents();
  auto* memo = form->findChild<QTextEdit*>("DataViewMemo");
  auto first_line = [&] { return memo->toPlainText().split('\n').value(1).left(10); };
  // The heading and 32 rows of 16 bytes: a page is 0x200 bytes, which is the step of the page
  // button.
  EXPECT_EQ(memo->toPlainText().split('\n').size(), 33);
  EXPECT_EQ(first_line(), "0x00000000");
  form->findChild<QPushButton*>("BitBtnPagDw")->click();
  EXPECT_EQ(first_line(), "0x00000200");
  QTest::keyClick(memo, Qt::Key_End);
  // The range ends at 0x1ffff and a page holds 0x200 bytes, so the last page starts at 0x20000 -
  // 0x200 = 0x1fe00.
  EXPECT_EQ(first_line(), "0x0001fe00");
  QTest::keyClick(form->findChild<QPushButton*>("BitBtnPagUp"), Qt::Key_Up);
  EXPECT_EQ(first_line(), "0x0001fc00");
  QTest::keyClick(memo, Qt::Key_Home);
  EXPECT_EQ(first_line(), "0x00000000");
  auto* edit = form->findChild<QLineEdit*>("EditAddr");
  EXPECT_EQ(edit->text(), "0x00000000");
  edit->clear();
  QTest::keyClicks(edit, "0x12345");
  form->findChild<QPushButton*>("BitBtnGo")->click();
  // 0x12345 is inside a row, so the page starts at that row's beginning, 0x12340.
  EXPECT_EQ(first_line(), "0x00012340");
  sh.Shot(*form, "data_view.png");
  form->findChild<QPushButton*>("BitBtn3")->click();
  EXPECT_FALSE(form->isVisible());
}

TEST(DataViewForm, FindsEditsAndUndoesThroughItsBoxes) {
  DataShell sh;
  auto bytes = Counting(0x2000);
  // Neighbouring bytes of Counting rise by 7 or 8 modulo 256, so DE AD occurs only where it is
  // planted here.
  bytes[0x1234] = 0xDE;
  bytes[0x1235] = 0xAD;
  sh.Load(160, 0x2000, bytes);
  auto* form = sh.shell->MainWindow().findChild<gui::TDataViewForm*>("DataViewForm");
  form->show();
  QApplication::processEvents();
  auto* memo = form->findChild<QTextEdit*>("DataViewMemo");
  auto* note = form->findChild<QLabel*>("LabelViewNote");
  auto first_line = [&] { return memo->toPlainText().split('\n').value(1).left(10); };

  auto* find = form->findChild<QLineEdit*>("EditFind");
  find->setFocus();
  QTest::keyClicks(find, "de ad");
  QTest::keyClick(find, Qt::Key_Return);
  // The page starts at the row of the match, 0x1234 rounded down to 16, while the note gives the
  // exact address.
  EXPECT_EQ(first_line(), "0x00001230");
  EXPECT_EQ(note->text(), QString::fromUtf8("找到：0x00001234"));
  EXPECT_EQ(memo->textCursor().selectedText(), "de  ad");  // the match is marked

  const QString sums_before = sh.Find<QLabel>("StatusPanel0")->text();
  auto* edit = form->findChild<QLineEdit*>("EditBytes");
  QTest::keyClicks(edit, "00 11");
  // No address is typed: the bytes land where the search stopped.
  QTest::mouseClick(form->findChild<QPushButton*>("BitBtnWrite"), Qt::LeftButton);
  EXPECT_EQ(sh.S().Data.DataBuf.At(0x1234), 0x00);
  EXPECT_EQ(sh.S().Data.DataBuf.At(0x1235), 0x11);
  EXPECT_TRUE(memo->toPlainText().split('\n').value(1).contains(" 00  11 "));
  // The panel may follow the buffer a little later, so it is waited for. The sum must change: DE +
  // AD is 0x18b, 00 + 11 is 0x11.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return sh.Find<QLabel>("StatusPanel0")->text() != sums_before; }, 1000));

  QTest::mouseClick(form->findChild<QPushButton*>("BitBtnUndo"), Qt::LeftButton);
  EXPECT_EQ(sh.S().Data.DataBuf.At(0x1234), 0xDE);
  // The same text as before the edit shows that the second byte came back too, which is not read
  // directly.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return sh.Find<QLabel>("StatusPanel0")->text() == sums_before; }, 1000));

  // Text search with the box unticked, and a text that is not there.
  QTest::mouseClick(form->findChild<QCheckBox*>("ChkFindHex"), Qt::LeftButton, {}, QPoint(5, 5));
  find->clear();
  QTest::keyClicks(find, "nowhere");
  QTest::mouseClick(form->findChild<QPushButton*>("BitBtnFind"), Qt::LeftButton);
  EXPECT_EQ(sh.TakeBoxes(), std::vector<std::string>{"在芯片范围内没有找到\"nowhere\"！"});
  form->findChild<QPushButton*>("BitBtn3")->click();
}

}  // namespace
