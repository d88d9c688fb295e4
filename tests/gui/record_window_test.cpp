// "生产记录" under File, driven through its widgets: the rows the shell's writer stored,
// sorting, filters, yields, CSV export, and the status bar while rows wait.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <fstream>
#include <iterator>

#include "gui/record_form.h"
#include "records/claim_store.h"
#include "records/record_query.h"
#include "records/record_writer.h"
#include "records/serial_ledger.h"
#include "session/production_record.h"
#include "shown_shell.h"

namespace {

using nx::gui::TRecordForm;

// The station's clock for one test: times show in local time; Qt reads TZ at each conversion.
class StationZone {
 public:
  // The old value and its presence are read in the initialiser list, before the body overwrites
  // TZ. The tzset call makes the C library pick up the new zone as well, since changing the
  // environment alone need not change what it has cached.
  explicit StationZone(const char* tz)
      : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", tz);
    tzset();
  }
  // Puts the process back as it was, so a zone chosen by one test does not leak into the next. A
  // TZ that was unset has to be removed again: setting it to an empty string is a different
  // setting from having none.
  ~StationZone() {
    if (had_) {
      qputenv("TZ", old_);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }

 private:
  QByteArray old_;
  // Tells an unset TZ from one set to an empty string; the saved bytes are empty in both cases.
  bool had_;
};

// Builds an Auto row with fixed station, programmer and source, and a code and message that agree
// with `ok`. The time is UTC text in ISO form. Tests that need another operation, station, serial
// or job change the returned row before storing it.
nx::seams::ProductionRow Row(int channel, const char* time, const char* chip, bool ok) {
  nx::seams::ProductionRow r;
  r.TimeUtc = time;
  r.Station = "st-7";
  r.Channel = channel;
  r.Port = channel == 1 ? "/dev/pts/3" : "/dev/pts/4";
  r.Programmer = "VarnixNX-Plus V3.05";
  r.Chip = chip;
  r.Op = nx::seams::Operation::Auto;
  r.Ok = ok;
  r.ResultCode = ok ? 0 : 0x2D;
  r.Message = ok ? "操作成功！" : "写Flash Memory错误！";
  r.DataSource = "image.bin";
  return r;
}

// The shell with shortcuts to its record window. The inherited constructors let a test pass its
// own ShellOptions, such as the path of the record database. The usual order is Store, then Open,
// then reading widgets by their object names.
struct RecordShell : nxtest::ShownShell {
  using ShownShell::ShownShell;
  // Requires the shell's sink to be a RecordWriter. Store needs that type for WaitIdle.
  nx::records::RecordWriter& Writer() {
    return *dynamic_cast<nx::records::RecordWriter*>(S().Rec.Sink);
  }
  // Waits up to ten seconds for the writer to finish, so that a window opened or refreshed
  // afterwards finds the rows. The assertion ends this helper alone; the calling test goes on and
  // fails at its own checks.
  void Store(const std::vector<nx::seams::ProductionRow>& rows) {
    for (const auto& r : rows) S().Rec.Sink->Write(r);
    ASSERT_TRUE(Writer().WaitIdle(10000));
  }
  // Triggers the action directly after checking that the File menu holds it, so no popup has to be
  // opened. The checks are EXPECTs because a gtest ASSERT cannot be used in a function that
  // returns a value.
  TRecordForm* Open() {
    auto* file = Find<QMenu>("File1");
    EXPECT_TRUE(file->actions().contains(shell->MainWindow().Action("ProductionRecords1")));
    shell->MainWindow().Action("ProductionRecords1")->trigger();
    auto* form = Find<TRecordForm>("RecordForm");
    EXPECT_TRUE(form && form->isVisible());
    return form;
  }
  // Looks up a descendant of the form by type and object name, and gives null when either does not
  // match. Renaming a widget in the form therefore breaks the tests that ask for it.
  template <typename W>
  W* In(TRecordForm* form, const char* name) {
    return form->findChild<W*>(name);
  }
  // Reads the display text from the view's model, so `row` counts in the order the model currently
  // has, after sorting and filtering.
  static QString Cell(QTableView* t, int row, int col) {
    return t->model()->index(row, col).data().toString();
  }
  // Clicks near the top left corner instead of the centre, which is the default. A check box
  // reacts on its mark and label, and the centre of one stretched wider than its label can miss
  // both.
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
};

// Four rows, oldest first, from which the tests derive their numbers. W25Q64 has two OK and one
// NG, AT24C02 one OK; the 14th has one OK and one NG, the 15th two OK. The last two rows lie half
// a second apart, which the shown time does not reveal.
std::vector<nx::seams::ProductionRow> Day() {
  return {Row(1, "2026-12-14T08:00:00.000Z", "W25Q64", true),
          Row(2, "2026-12-14T08:00:01.000Z", "W25Q64", false),
          Row(1, "2026-12-15T09:00:00.000Z", "AT24C02", true),
          Row(2, "2026-12-15T09:00:00.500Z", "W25Q64", true)};
}

TEST(RecordWindow, ShowsTheNewestRowsFirstWithTheYieldPerChipAndDay) {
  // In UTC the shown times and days equal the stored ones. Declared before the shell, the zone is
  // restored after the shell is gone.
  StationZone utc("UTC0");
  RecordShell sh;
  sh.Store(Day());
  auto* form = sh.Open();
  EXPECT_EQ(form->windowTitle(), "生产记录");
  auto* table = sh.In<QTableView>(form, "RecordTable");
  ASSERT_EQ(table->model()->rowCount(), 4);
  EXPECT_EQ(sh.Cell(table, 0, nx::records::kColTime), "2026-12-15 09:00:00");
  // Rows 0 and 1 both show 09:00:00, so the channel tells them apart: channel 2 was stored at .500
  // and must come first. Row 2 is then the NG of the 14th, at 08:00:01.
  EXPECT_EQ(sh.Cell(table, 0, nx::records::kColChannel), "2");
  EXPECT_EQ(sh.Cell(table, 2, nx::records::kColResult), "NG");
  EXPECT_EQ(sh.Cell(table, 2, nx::records::kColCode), "0x2d");
  EXPECT_TRUE(sh.In<QLabel>(form, "RecordCount")->text().startsWith("共 4 条记录"));

  auto* by_chip = sh.In<QTableWidget>(form, "YieldByChip");
  ASSERT_EQ(by_chip->rowCount(), 2);
  EXPECT_EQ(by_chip->item(1, 0)->text(), "W25Q64");
  EXPECT_EQ(by_chip->item(1, 1)->text(), "2");
  EXPECT_EQ(by_chip->item(1, 2)->text(), "1");
  EXPECT_EQ(by_chip->item(1, 3)->text(), "66.7%");
  auto* by_day = sh.In<QTableWidget>(form, "YieldByDay");
  ASSERT_EQ(by_day->rowCount(), 2);
  EXPECT_EQ(by_day->item(0, 0)->text(), "2026-12-15");
  EXPECT_EQ(by_day->item(0, 3)->text(), "100.0%");

  // A click on the chip column's header sorts by chip.
  auto* header = table->horizontalHeader();
  // The position is relative to the header's viewport, which is the widget that receives the
  // mouse. Ten pixels in keeps the click off the section's edge, where a press would start
  // resizing the column.
  const int x = header->sectionViewportPosition(nx::records::kColChip) + 10;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  // The check does not depend on which direction comes first. Two clicks must put different chips
  // on top, and with two chips stored AT24C02 has to be one of them.
  const QString first = sh.Cell(table, 0, nx::records::kColChip);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  EXPECT_NE(sh.Cell(table, 0, nx::records::kColChip), first);
  EXPECT_TRUE((QStringList{first, sh.Cell(table, 0, nx::records::kColChip)}.contains("AT24C02")));

  // New rows show on 刷新.
  sh.Store({Row(1, "2026-12-16T10:00:00.000Z", "W25Q64", true)});
  sh.Click(sh.In<QPushButton>(form, "RecordRefresh"));
  EXPECT_EQ(table->model()->rowCount(), 5);
}

TEST(RecordWindow, FiltersByChipResultStationAndDate) {
  StationZone utc("UTC0");
  RecordShell sh;
  // A fifth row, NG and from a second station. The filters below add up: W25Q64 leaves four rows,
  // NG two of those, st-8 one, and going back to every station gives two again.
  auto other = Row(1, "2026-12-15T11:00:00.000Z", "W25Q64", false);
  other.Station = "st-8";
  auto rows = Day();
  rows.push_back(other);
  sh.Store(rows);
  auto* form = sh.Open();
  auto* table = sh.In<QTableView>(form, "RecordTable");
  auto* count = sh.In<QLabel>(form, "RecordCount");

  auto* chip = sh.In<QComboBox>(form, "RecordChip");
  chip->lineEdit()->setFocus();
  // The chip filter follows the typing; no Enter is sent, unlike for the serial, job and lot
  // boxes.
  QTest::keyClicks(chip->lineEdit(), "W25Q64");
  EXPECT_EQ(table->model()->rowCount(), 4);
  EXPECT_EQ(sh.In<QTableWidget>(form, "YieldByChip")->rowCount(), 1);

  auto* result = sh.In<QComboBox>(form, "RecordResult");
  result->setFocus();
  QTest::keyClick(result, Qt::Key_Down);  // OK
  QTest::keyClick(result, Qt::Key_Down);  // NG
  EXPECT_EQ(table->model()->rowCount(), 2);

  auto* station = sh.In<QComboBox>(form, "RecordStation");
  ASSERT_EQ(station->count(), 3);  // every station, st-7, st-8
  station->setFocus();
  // End picks the last entry, st-8, and Home the first, which lifts the station filter.
  QTest::keyClick(station, Qt::Key_End);
  EXPECT_EQ(table->model()->rowCount(), 1);
  EXPECT_TRUE(count->text().startsWith("共 1 条记录"));
  QTest::keyClick(station, Qt::Key_Home);
  EXPECT_EQ(table->model()->rowCount(), 2);

  // Dates: only the 14th.
  auto* on = sh.In<QCheckBox>(form, "RecordDateChk");
  auto* from = sh.In<QDateEdit>(form, "RecordFrom");
  auto* to = sh.In<QDateEdit>(form, "RecordTo");
  // Both ends on the same date select that whole day, so the range includes its last day. Chip and
  // NG filters still hold, which leaves the one NG row of the 14th.
  from->setDate(QDate(2026, 12, 14));
  to->setDate(QDate(2026, 12, 14));
  EXPECT_EQ(table->model()->rowCount(), 2);  // the box is not ticked yet
  sh.Click(on);
  EXPECT_TRUE(from->isEnabled());
  EXPECT_EQ(table->model()->rowCount(), 1);
  EXPECT_EQ(sh.Cell(table, 0, nx::records::kColTime), "2026-12-14 08:00:01");
  EXPECT_EQ(sh.In<QTableWidget>(form, "YieldByDay")->rowCount(), 1);
}

TEST(RecordWindow, ExportsTheFilteredRowsToCsv) {
  RecordShell sh;
  auto odd = Row(1, "2026-12-15T12:00:00.000Z", "W25Q64", true);
  odd.DataSource = "lot 7, \"rev B\".bin";
  auto rows = Day();
  rows.push_back(odd);
  sh.Store(rows);
  auto* form = sh.Open();
  auto* chip = sh.In<QComboBox>(form, "RecordChip");
  chip->lineEdit()->setFocus();
  QTest::keyClicks(chip->lineEdit(), "W25Q64");

  const std::string path = sh.dir.path() + "/out.csv";
  // The answer must be queued before the click: the click returns after the dialog has closed, and
  // the file is read straight after it. The timer fires in the event loop that runs while the
  // dialog is open. A failed ASSERT in here leaves the lambda, not the test.
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (auto* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
          }
          return dialog != nullptr;
        },
        3000));
    dialog->selectFile(QString::fromStdString(path));
    // QFileDialog declares accept protected, while it is public in QDialog. Calling through the
    // base pointer compiles, and the virtual call still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  });
  sh.Click(sh.In<QPushButton>(form, "RecordExport"));

  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // No field holds a line break, so newlines count lines: one header plus four rows, the last one
  // ended as well.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);  // header and four W25Q64 rows
  EXPECT_EQ(text.find("AT24C02"), std::string::npos);
  // A field with a comma or quote is wrapped in quotes and its inner quotes are doubled, so lot 7,
  // "rev B".bin stays one column.
  EXPECT_NE(text.find(",\"lot 7, \"\"rev B\"\".bin\","), std::string::npos) << text;
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBFtime_utc,"));  // UTF-8 as spreadsheets tell it
  const auto& lines = sh.S().Log.Lines();
  // Must be the newest line of the log: anything logged after the export would break this check.
  // The count leaves out the header.
  EXPECT_NE(lines.back().find("4 条记录已导出到 " + path), std::string::npos) << lines.back();
  // The window itself says so too.
  EXPECT_EQ(sh.In<QLabel>(form, "RecordExportNote")->text().toStdString(),
            "4 条记录已导出到 " + path);
  // Past once the rows are shown anew.
  sh.Click(sh.In<QPushButton>(form, "RecordRefresh"));
  EXPECT_EQ(sh.In<QLabel>(form, "RecordExportNote")->text(), "");
}

TEST(RecordWindow, AFailedExportIsShownInTheWindow) {
  RecordShell sh;
  sh.Store(Day());
  auto* form = sh.Open();
  // The folder does not exist, so the file cannot be created.
  const std::string path = sh.dir.path() + "/no/such/folder/out.csv";
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (auto* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
          }
          return dialog != nullptr;
        },
        3000));
    dialog->selectFile(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();
  });
  sh.Click(sh.In<QPushButton>(form, "RecordExport"));
  EXPECT_TRUE(sh.In<QLabel>(form, "RecordExportNote")->text().startsWith("导出失败："))
      << sh.In<QLabel>(form, "RecordExportNote")->text().toStdString();
  // The failure is told in the note and also in exactly one message box.
  EXPECT_EQ(sh.TakeBoxes().size(), 1u);
}

TEST(RecordWindow, FiltersByOperationAndChannelAndShowsLocalTimesAndDays) {
  // POSIX zone strings count westward, so CST-8 is eight hours ahead of UTC: 17:00Z on the 15th
  // shows as 01:00 on the 16th.
  StationZone shanghai("CST-8");
  RecordShell sh;
  auto rows = Day();
  auto erase = Row(2, "2026-12-15T17:00:00.000Z", "W25Q64", true);  // the 16th in UTC+8
  erase.Op = nx::seams::Operation::Erase;
  rows.push_back(erase);
  rows.push_back(Row(1, "2026-12-15T16:30:00.000Z", "W25Q64", false));  // 00:30 on the 16th
  sh.Store(rows);
  auto* form = sh.Open();
  auto* table = sh.In<QTableView>(form, "RecordTable");
  ASSERT_EQ(table->model()->rowCount(), 6);
  EXPECT_EQ(sh.Cell(table, 0, nx::records::kColTime), "2026-12-16 01:00:00");
  EXPECT_EQ(table->model()->headerData(nx::records::kColTime, Qt::Horizontal).toString(), "时间");
  auto* by_day = sh.In<QTableWidget>(form, "YieldByDay");
  // The 16th is listed because of the NG row at 16:30Z. The erase of the same local day is in the
  // table but not in the yield, so the 16th counts one NG.
  ASSERT_EQ(by_day->rowCount(), 3);  // the erase made no chip
  EXPECT_EQ(by_day->item(0, 0)->text(), "2026-12-16");
  EXPECT_EQ(by_day->item(0, 2)->text(), "1");
  EXPECT_EQ(sh.In<QLabel>(form, "YieldByDayTitle")->text(), "每日良率（最近31天）");

  auto* op = sh.In<QComboBox>(form, "RecordOperation");
  op->setFocus();
  const int erase_at = op->findData("erase");
  // Covers both a missing entry, for which findData gives -1, and index 0, the entry that lifts
  // the filter.
  ASSERT_GT(erase_at, 0);
  for (int i = 0; i < erase_at; ++i) QTest::keyClick(op, Qt::Key_Down);
  EXPECT_EQ(table->model()->rowCount(), 1);
  EXPECT_EQ(sh.Cell(table, 0, nx::records::kColOperation), "erase");
  QTest::keyClick(op, Qt::Key_Home);
  EXPECT_EQ(table->model()->rowCount(), 6);

  auto* channel = sh.In<QComboBox>(form, "RecordChannel");
  channel->setFocus();
  // Two channel 2 rows come from Day and one is the erase. They are all W25Q64, so the yield per
  // chip shrinks to one line.
  QTest::keyClick(channel, Qt::Key_End);  // channel 2
  EXPECT_EQ(table->model()->rowCount(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(sh.Cell(table, r, nx::records::kColChannel), "2");
  EXPECT_EQ(sh.In<QTableWidget>(form, "YieldByChip")->rowCount(), 1);  // W25Q64 only
}

TEST(RecordWindow, RowsThatCannotBeStoredWaitInTheStatusBarAndAreToldOnce) {
  nxtest::TempDir dir;
  {
    // The bytes start 5, 58, 111, which is no database header. The enclosing block closes the
    // stream, so the file is complete on disk before the shell opens it.
    std::ofstream garbage(dir.path() + "/ProductionRecords.db", std::ios::binary);
    for (int i = 0; i < 8192; ++i) garbage.put(static_cast<char>(i * 53 + 5));
  }
  nx::gui::ShellOptions options;
  options.records.local_path = dir.path() + "/ProductionRecords.db";
  RecordShell sh(options);
  // Written straight to the sink because Store would also wait for the writer to go idle, while
  // these rows are meant to stay waiting.
  for (const auto& r : Day()) sh.S().Rec.Sink->Write(r);
  auto* waiting = sh.Find<QLabel>("StatusPanelRecords");
  // The panel may first appear with a lower count, so its visibility and the final number 4 are
  // waited for separately.
  ASSERT_TRUE(QTest::qWaitFor([&] { return waiting->isVisible(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return waiting->text() == "待传记录：4"; }, 5000))
      << waiting->text().toStdString();
  // The writer tells a failure before the count of the same pass, and both come through
  // the event loop in order: whatever the passes so far told is in the log by now.
  int told = 0;
  for (const auto& line : sh.S().Log.Lines()) told += line.find("无法写入") != std::string::npos;
  // One line for the four rows together, however many passes the writer has made by now.
  EXPECT_EQ(told, 1);
}

}  // namespace

// The serial box takes one number or a range, once the operator leaves it; a text that is
// neither shows no rows and says why.
TEST(RecordWindow, FiltersBySerialNumberAndShowsItAsTheSerialBoxDoes) {
  RecordShell sh;
  auto rows = Day();
  // Serials 0x100 to 0x103 in order of time; 0x102 is the AT24C02 and the others are W25Q64.
  for (size_t i = 0; i < rows.size(); ++i) rows[i].SerialNumber = 0x100 + i;
  sh.Store(rows);
  auto* form = sh.Open();
  auto* table = sh.In<QTableView>(form, "RecordTable");
  auto* serial = sh.In<QLineEdit>(form, "RecordSerial");
  // One text typed into the box and what must follow. `shown` is null unless one row is expected,
  // and `chips` stays -1 where the yield is not checked.
  struct Case {
    const char* typed;
    int rows;
    bool valid;
    const char* shown;  // the serial cell of the one row found
    int chips = -1;     // lines of the yield per chip: the chips of the rows found
  };
  // 0x101-0x103 finds W25Q64, AT24C02 and W25Q64: three rows, two chips. Numbers without 0x are
  // decimal, so 259 is 0x103. An unused number is valid and finds nothing, a range running
  // backwards is refused, and an empty box lifts the filter.
  const Case cases[] = {
      {"0x101", 1, true, "0x00000101", 1},  {"0x00000102", 1, true, "0x00000102", 1},
      {"0x101-0x103", 3, true, nullptr, 2}, {"0x00000100-0x00000101", 2, true, nullptr, 1},
      {"256 - 257", 2, true, nullptr, 1},   {"259", 1, true, "0x00000103", 1},
      {"0x200", 0, true, nullptr, 0},       {"0x103-0x101", 0, false, nullptr},
      {"abc", 0, false, nullptr},           {"", 4, true, nullptr, 2}};
  auto* by_chip = sh.In<QTableWidget>(form, "YieldByChip");
  for (const auto& c : cases) {
    serial->setFocus();
    serial->selectAll();
    // The explicit Delete matters for the empty case, where no key is typed that would replace the
    // selected text. Return then commits the box.
    QTest::keyClick(serial, Qt::Key_Delete);
    QTest::keyClicks(serial, c.typed);
    QTest::keyClick(serial, Qt::Key_Return);
    EXPECT_EQ(table->model()->rowCount(), c.rows) << c.typed;
    // The tool tip carries the reason, so it must be empty exactly when the text is accepted.
    EXPECT_EQ(serial->toolTip().isEmpty(), c.valid) << c.typed;
    if (c.shown) {
      EXPECT_EQ(sh.Cell(table, 0, nx::records::kColSerial), c.shown) << c.typed;
    }
    if (c.chips >= 0) {
      EXPECT_EQ(by_chip->rowCount(), c.chips) << c.typed;
    }
  }
}

// Verify judges a chip as Auto and Program do, and the window says which operations count;
// a blank check that found data shows that, counting nothing.
TEST(RecordWindow, CountsTheOperationsThatJudgeAChipAndShowsANotBlankChip) {
  StationZone utc("UTC0");
  RecordShell sh;
  auto verify = Row(2, "2026-12-15T10:00:01.000Z", "W25Q64", false);
  verify.Op = nx::seams::Operation::Verify;
  verify.ResultCode = 0x31;
  auto program = Row(1, "2026-12-15T10:00:02.000Z", "W25Q64", true);
  program.Op = nx::seams::Operation::Program;
  auto blank = Row(1, "2026-12-15T10:00:03.000Z", "W25Q64", false);
  blank.Op = nx::seams::Operation::BlankCheck;
  blank.ResultCode = 0x15;
  blank.Message = "芯片不为空！";
  // Of the four rows Auto and Program give two OK, Verify one NG, and the blank check none. Newest
  // first, the blank check is row 0 and the verify row 2.
  sh.Store({Row(1, "2026-12-15T10:00:00.000Z", "W25Q64", true), verify, program, blank});
  auto* form = sh.Open();
  EXPECT_EQ(sh.In<QLabel>(form, "YieldCounts")->text(),
            "良率与OK/NG总数统计的操作：auto, program, verify, off-line result");
  auto* by_chip = sh.In<QTableWidget>(form, "YieldByChip");
  ASSERT_EQ(by_chip->rowCount(), 1);
  EXPECT_EQ(by_chip->item(0, 1)->text(), "2");
  EXPECT_EQ(by_chip->item(0, 2)->text(), "1");
  auto* table = sh.In<QTableView>(form, "RecordTable");
  ASSERT_EQ(table->model()->rowCount(), 4);
  EXPECT_EQ(sh.Cell(table, 0, nx::records::kColResult), "不为空");
  EXPECT_EQ(sh.Cell(table, 0, nx::records::kColCode), "0x15");
  EXPECT_EQ(sh.Cell(table, 2, nx::records::kColResult), "NG");
}

// The job and lot boxes take what a scanner types, once it ends with Enter; rows of other
// jobs and lots, and those from before jobs, leave the table, and the cells name each row's.
TEST(RecordWindow, FiltersByJobAndLotAsAScannerTypesThem) {
  RecordShell sh;
  auto rows = Day();
  const char* jobs[][3] = {
      {"job-A", "WO-1", "li"}, {"job-A", "WO-2", "wang"}, {"job-B", "WO-1", "li"}};
  // The fourth row keeps no job, lot or operator, like a row from before jobs.
  for (size_t i = 0; i < 3 && i < rows.size(); ++i) {
    rows[i].JobId = jobs[i][0];
    rows[i].Lot = jobs[i][1];
    rows[i].Operator = jobs[i][2];
  }
  sh.Store(rows);
  auto* form = sh.Open();
  auto* table = sh.In<QTableView>(form, "RecordTable");
  auto* job = sh.In<QLineEdit>(form, "RecordJob");
  auto* lot = sh.In<QLineEdit>(form, "RecordLot");
  struct Case {
    const char* job;
    const char* lot;
    int rows;
  };
  // Job and lot must both match: job-A alone gives two rows, with WO-2 one. WO-1 alone finds rows
  // of two jobs, and two empty boxes show even the row without a job.
  const Case cases[] = {{"job-A", "", 2},
                        {"job-A", "WO-2", 1},
                        {"", "WO-1", 2},
                        {"job-C", "", 0},
                        {"", "", static_cast<int>(rows.size())}};
  auto scan = [](QLineEdit* box, const char* text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  };
  // Rows are counted after both scans, since in between the new job is combined with the lot of
  // the previous case.
  for (const auto& c : cases) {
    scan(job, c.job);
    scan(lot, c.lot);
    EXPECT_EQ(table->model()->rowCount(), c.rows) << c.job << " " << c.lot;
  }
  scan(job, "job-A");
  scan(lot, "WO-2");
  ASSERT_EQ(table->model()->rowCount(), 1);
  EXPECT_EQ(sh.Cell(table, 0, nx::records::kColJob), "job-A");
  EXPECT_EQ(sh.Cell(table, 0, nx::records::kColLot), "WO-2");
  EXPECT_EQ(sh.Cell(table, 0, nx::records::kColOperator), "wang");
  EXPECT_EQ(table->model()->headerData(nx::records::kColLot, Qt::Horizontal).toString(), "批号");
}

// The ledger tab: the station's product at first, each number with its state in the order of
// the range, the hole between claims, and an open claim with no row unsettled once it is
// older than the limit.
TEST(RecordWindow, TheLedgerTabShowsWhereEachNumberOfTheProductWent) {
  StationZone utc("UTC0");
  RecordShell sh;
  // Set before the window opens, because the ledger tab takes its first product from here.
  sh.S().Ctl.ProductEdit.Text = "board-9";
  struct Claim {
    uint32_t number;
    const char* state;
    const char* time;
  };
  // Claimed about three weeks ago: past the 30 minutes a claim waits for its row by default.
  const std::string old = nx::records::UtcMinutesAgo(30000).toStdString();
  // 0x103 and 0x104 are left out to make the gap.
  const Claim claims[] = {
      {0x100, nx::seams::kClaimOk, "2026-12-15T09:00:00.000Z"},
      {0x101, nx::seams::kClaimNg, "2026-12-15T09:00:01.000Z"},
      {0x102, nx::seams::kClaimed, old.c_str()},
      {0x105, nx::seams::kClaimOffline, "2026-12-15T09:30:00.000Z"},
  };
  // Each claim is entered directly in its final state. The ASSERT makes sure the number was free
  // and really taken, as the lines expected below depend on it.
  for (const auto& c : claims) {
    nx::seams::ClaimRequest r;
    r.Product = "board-9";
    r.First = c.number;
    r.Station = "st-7";
    r.Channel = 2;
    r.TimeUtc = c.time;
    r.State = c.state;
    ASSERT_EQ(sh.S().Rec.Claims->Claim(r).Outcome, nx::seams::ClaimAnswer::Result::Claimed);
  }
  auto* form = sh.Open();
  auto* tabs = sh.In<QTabWidget>(form, "RecordTabs");
  auto* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  ASSERT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(tabs->tabText(1), "序列号台账");
  auto* product = sh.In<QComboBox>(form, "LedgerProduct");
  EXPECT_EQ(product->currentText(), "board-9");

  auto* table = sh.In<QTableView>(form, "LedgerTable");
  // Joins the cells of each row with bars and reads the model anew at every call, so it can be
  // used again after the limit changes. Empty cells stay visible: a gap row ends in three bars.
  auto rows = [&] {
    std::vector<std::string> out;
    const auto* m = table->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      std::string line;
      for (int c = 0; c < m->columnCount(); ++c) {
        if (c > 0) line += "|";
        line += m->index(r, c).data().toString().toStdString();
      }
      out.push_back(line);
    }
    return out;
  };
  // This time depends on the clock at the start of the test, so the expected text is computed and
  // not written out.
  const std::string old_shown =
      "|st-7|2|" + nx::records::LocalTime(QString::fromStdString(old)).toStdString();
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        "0x00000100|合格|st-7|2|2026-12-15 09:00:00",
                        "0x00000101|已作废（芯片失败）|st-7|2|2026-12-15 09:00:01",
                        "0x00000102|已领用，未结清" + old_shown,
                        "0x00000103-0x00000104|空缺：2 个未领用|||",
                        "0x00000105|已交给编程器离线使用|st-7|2|2026-12-15 09:30:00",
                    }));
  // The four are the claims; the two numbers in the gap are counted apart. The unsettled claim is
  // also one of the claimed.
  EXPECT_EQ(sh.In<QLabel>(form, "LedgerSummary")->text(),
            "共 4 个：合格 1，作废 1，离线 1，已领用 1（其中未结清 1）；空缺 1 处共 2 个");

  // A longer limit: the claim may still get its row.
  auto* minutes = sh.In<QSpinBox>(form, "LedgerUnsettledMinutes");
  minutes->setFocus();
  // Selected so that the digits replace the old limit. 100000 minutes is about 69 days, longer
  // than the claim's 30000, so it is no longer unsettled.
  minutes->selectAll();
  QTest::keyClicks(minutes, "100000");
  EXPECT_EQ(rows()[2], "0x00000102|已领用" + old_shown);

  // Exported as shown, the gap between the claims it lies between.
  const std::string path = sh.dir.path() + "/ledger.csv";
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (auto* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
          }
          return dialog != nullptr;
        },
        3000));
    dialog->selectFile(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();
  });
  sh.Click(sh.In<QPushButton>(form, "LedgerExport"));
  std::ifstream in(path, std::ios::binary);
  const std::string csv{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The export writes numbers in decimal, 0x101 as 257, and times in UTC as stored. The leading
  // line break ties the match to the start of a line, and spanning into the next line checks the
  // order too.
  EXPECT_NE(csv.find("\r\n257,257,ng,st-7,2,2026-12-15T09:00:01.000Z,0\r\n258,258,claimed,"),
            std::string::npos)
      << csv;
  // The gap 0x103-0x104 becomes 259,260, with station, channel and time left empty.
  EXPECT_NE(csv.find(",0\r\n259,260,gap,,,,0\r\n261,261,offline,"), std::string::npos) << csv;
  EXPECT_NE(sh.S().Log.Lines().back().find("台账已导出到 " + path), std::string::npos);

  // A product with no claims says so.
  product->lineEdit()->setFocus();
  product->lineEdit()->selectAll();
  // The product box also follows the typing without Enter.
  QTest::keyClicks(product->lineEdit(), "board-X");
  EXPECT_EQ(table->model()->rowCount(), 0);
  EXPECT_EQ(sh.In<QLabel>(form, "LedgerSummary")->text(), "产品 board-X 没有领用过序列号");
}
