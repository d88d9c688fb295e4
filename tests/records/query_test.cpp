// Reading rows back: filters as bound values, yields, the lazily paging model, CSV, and
// the records command of the command line.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <ctime>
#include <sstream>

#include "base/number_text.h"
#include "cli/production_records.h"
#include "records/record_db.h"
#include "records/record_model.h"
#include "records/record_query.h"
#include "session/production_record.h"
#include "support/temp_dir.h"

namespace nxtest {
namespace {

using namespace nx::records;

// An auto row on channel 1, which counts towards the yield. A failed one carries code 0x2D, which
// is 45, with its message; tests change single fields afterwards.
nx::seams::ProductionRow Row(const char* time, const char* chip, bool ok, const char* station) {
  nx::seams::ProductionRow r;
  r.TimeUtc = time;
  r.Chip = chip;
  r.Ok = ok;
  r.Station = station;
  r.Channel = 1;
  r.Op = nx::seams::Operation::Auto;
  r.ResultCode = ok ? 0 : 0x2D;
  r.Message = ok ? "操作成功！" : "写Flash Memory错误！";
  return r;
}

// A filter named field by field.
struct F {
  F& From(const char* d) { return Set(f.from_day, d); }
  F& To(const char* d) { return Set(f.to_day, d); }
  F& Since(const char* t) { return Set(f.since, t); }
  F& Chip(const char* c) { return Set(f.chip, c); }
  F& Result(const char* r) { return Set(f.result, r); }
  F& Station(const char* s) { return Set(f.station, s); }
  F& Operation(const char* o) { return Set(f.operation, o); }
  F& Channel(int c) {
    f.channel = c;
    return *this;
  }
  // Lets an F stand where a RecordFilter is expected. The reference points into the F itself, so
  // with a temporary such as F().Chip("X1") it is valid until the end of that statement and must
  // not be kept.
  operator const RecordFilter&() const { return f; }
  // The setters return the F itself so that calls can be chained. The text is read as UTF-8, so
  // names outside ASCII work too.
  F& Set(QString& field, const char* v) {
    field = QString::fromUtf8(v);
    return *this;
  }
  RecordFilter f;
};

// Six rows in time order with uids "1" to "6": one on the 14th of December, three on the 15th and
// two on the 16th, in UTC. The counts in the tests below are worked out from these rows, so adding
// or changing one shifts many of them.
class Queries : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(db.OpenLocal(QString::fromStdString(dir.path() + "/r.db"), error)) << error;
    std::vector<StoredRow> rows;
    int uid = 0;
    auto add = [&](const nx::seams::ProductionRow& r) {
      rows.push_back(ToStored(r, QString::number(++uid)));
    };
    add(Row("2026-12-14T23:59:59.999Z", "W25Q64", true, "st-1"));
    add(Row("2026-12-15T08:00:00.000Z", "W25Q64", false, "st-1"));
    add(Row("2026-12-15T09:30:00.000Z", "AT24C02", true, "st-2"));
    add(Row("2026-12-15T10:00:00.000Z", "W25Q64", true, "st-2"));
    // Holds what CSV must quote or defuse: a comma, quotes, a line break and a text that starts
    // like a formula. The sum and the serial number are set on this row alone.
    auto odd = Row("2026-12-16T00:00:00.000Z", "W25Q64", true, "st-1");
    odd.Message = "a, \"quoted\"\nline";
    odd.DataSource = "=HYPERLINK(\"x\")";
    odd.DataSum = 0x1a2b;
    odd.SerialNumber = 7;
    add(odd);
    auto blank = Row("2026-12-16T01:00:00.000Z", "W25Q64", true, "st-1");
    blank.Op = nx::seams::Operation::BlankCheck;  // no chip made: no yield
    blank.Channel = 2;
    add(blank);
    ASSERT_TRUE(db.Insert(rows, error)) << error;
  }
  int64_t Count(const RecordFilter& f) {
    // Starts at -1, which no count can be, so a failed query cannot look like a filter that
    // matched nothing.
    int64_t n = -1;
    QString error;
    EXPECT_TRUE(CountRows(db.Database(), f, n, error)) << error.toStdString();
    return n;
  }

  // The folder is declared before the database in it, so the database is closed before the folder
  // goes.
  TempDir dir;
  RecordDb db{"query-test"};
};

TEST_F(Queries, FiltersCountTheRowsTheyName) {
  EXPECT_EQ(Count(F()), 6);
  // Both ends belong to the range: From and To on the same day give that day's three rows.
  EXPECT_EQ(Count(F().From("2026-12-15").To("2026-12-15")), 3);
  // The row one millisecond before midnight still belongs to the 14th.
  EXPECT_EQ(Count(F().To("2026-12-14")), 1);
  EXPECT_EQ(Count(F().Chip("W25Q64")), 5);
  EXPECT_EQ(Count(F().Chip("W25Q64").Result("NG")), 1);
  EXPECT_EQ(Count(F().Station("st-2")), 2);
  // The given minute is included: the row at 09:30 itself, the one at 10:00 and the two of the
  // 16th.
  EXPECT_EQ(Count(F().Since("2026-12-15T09:30")), 4);
  // A filter's text is a value, never SQL.
  EXPECT_EQ(Count(F().Chip("x' OR '1'='1")), 0);
}

TEST_F(Queries, YieldsCountChipsMadePerChipAndPerDay) {
  QVector<YieldLine> lines;
  QString error;
  ASSERT_TRUE(Yields(db.Database(), {}, YieldBy::Chip, lines, error));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].key, "AT24C02");
  EXPECT_EQ(lines[1].key, "W25Q64");
  // Five rows name this chip, but the blank check is left out, so 3 OK and 1 NG remain: 3 of 4 is
  // 75%.
  EXPECT_EQ(lines[1].ok, 3);
  EXPECT_EQ(lines[1].ng, 1);
  EXPECT_DOUBLE_EQ(lines[1].Percent(), 75.0);
  ASSERT_TRUE(
      Yields(db.Database(), F().Chip("W25Q64").From("2026-12-14"), YieldBy::Day, lines, error));
  // The vector still held the two chip lines, so a size of 3 also shows that Yields replaces what
  // it is given.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].key, "2026-12-16");  // newest day first
  // The 15th has three rows, of which one is an AT24C02: the chip filter leaves one NG and one OK.
  EXPECT_EQ(lines[1].ok + lines[1].ng, 2);
}

TEST_F(Queries, TheModelReadsPagesAndSortsByAnyColumn) {
  // The model is given the name of the connection, so it reads through the one the fixture has
  // open.
  RecordTableModel model(db.Database().connectionName());
  EXPECT_EQ(model.rowCount(), 6);
  // The uid is the last column and is not shown: the count stops just before it.
  EXPECT_EQ(model.columnCount(), kColUid);
  // Shown in local time (UTC for these tests: records_main.cpp).
  EXPECT_EQ(model.data(model.index(0, kColTime), Qt::DisplayRole).toString(),
            "2026-12-16 01:00:00");
  EXPECT_EQ(model.data(model.index(1, kColSum), Qt::DisplayRole).toString(), "0x1a2b");
  // Newest first, the failed row of the 15th at 08:00 is the fifth of six, so index 4. Its 45 is
  // shown in hexadecimal.
  EXPECT_EQ(model.data(model.index(4, kColCode), Qt::DisplayRole).toString(), "0x2d");
  model.sort(kColChip, Qt::AscendingOrder);
  EXPECT_EQ(model.data(model.index(0, kColChip), Qt::DisplayRole).toString(), "AT24C02");
  // Watches only from here on, after the sort, so that the one reset counted is that of SetFilter.
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  model.SetFilter(F().Result("NG"));
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.data(model.index(0, kColMessage), Qt::DisplayRole).toString(),
            "写Flash Memory错误！");
}

TEST_F(Queries, ModelPagesReachRowsFarBeyondTheFirst) {
  std::vector<StoredRow> rows;
  for (int i = 0; i < 1000; ++i) {
    // The thousand rows share one time, so time cannot order them; the serial number does, and
    // once sorted by it a row's index equals its serial number.
    auto r = Row("2026-11-01T00:00:00.000Z", "BULK", true, "st-9");
    r.SerialNumber = static_cast<uint32_t>(i);
    rows.push_back(ToStored(r, QString("bulk-%1").arg(i)));
  }
  std::string error;
  ASSERT_TRUE(db.Insert(rows, error));
  RecordTableModel model(db.Database().connectionName());
  model.SetFilter(F().Chip("BULK"));
  model.sort(kColSerial, Qt::AscendingOrder);
  // The full count must be known at once, before any of the rows is asked for.
  ASSERT_EQ(model.rowCount(), 1000);
  // Jumps to the last row first and then back and forth, so a model that could only read on from
  // where it stopped would fail.
  for (int row : {999, 0, 500, 128, 127}) {
    EXPECT_EQ(model.data(model.index(row, kColSerial), Qt::DisplayRole).toString().toStdString(),
              nx::base::SerialNumberText(static_cast<uint32_t>(row)));
  }
}

TEST(Csv, FieldsAreQuotedAsSpreadsheetsAndParsersExpect) {
  EXPECT_EQ(CsvField("plain"), "plain");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(CsvField(" padded"), "\" padded\"");
  // A leading sign that a spreadsheet would take for a formula gets an apostrophe before it, so
  // the cell is read as text.
  EXPECT_EQ(CsvField("=1+2"), "'=1+2");
  EXPECT_EQ(CsvField("-cmd"), "'-cmd");
  // Both rules at once: the apostrophe is added first and then stands inside the quotes that the
  // comma calls for.
  EXPECT_EQ(CsvField("@x,y"), "\"'@x,y\"");
  EXPECT_EQ(CsvField(""), "");
  // Spaces at either end as Unicode has them, not only ASCII ones.
  EXPECT_EQ(CsvField("\u3000全角"), "\"\u3000全角\"");
  EXPECT_EQ(CsvField("尾\u00a0"), "\"尾\u00a0\"");
  // A tab at the start gets the apostrophe, and as white space at the end it also gets the quotes.
  EXPECT_EQ(CsvField("\t"), "\"'\t\"");
  // The full-width comma is not the separator, so no quotes are needed.
  EXPECT_EQ(CsvField("中文，全角逗号"), "中文，全角逗号");
  EXPECT_EQ(CsvField("中\"文"), "\"中\"\"文\"");
}

// There are two ways to a cell's text, FormatCell from Qt values and AppendCell from stored cells.
// Here they must agree for each column and both uses, even on values of unexpected types.
TEST_F(Queries, StoredCellsReadTheSameTextsAsStoredValues) {
  // Values another program may have left: a negative code, texts and a real number in
  // number columns, a serial number beyond 32 bits, no serial number at all.
  QSqlQuery q(db.Database());
  // SQLite does not hold a column to its declared type, so these values can be stored. 4294967296
  // is 2 to the power of 32, one more than an unsigned 32-bit number can hold.
  ASSERT_TRUE(
      q.exec("UPDATE production_rows SET result_code = -5, data_sum = 'abc', "
             "data_check = 2.5, serial_number = 4294967296 WHERE row_uid = '1'"));
  // Makes sure the update found its row; otherwise the comparison would run on ordinary values and
  // prove little.
  ASSERT_EQ(q.numRowsAffected(), 1);
  ASSERT_TRUE(
      q.exec("UPDATE production_rows SET result_code = '17', data_sum = 65536, "
             "serial_number = NULL, offline = 1, time_utc = 'soon' WHERE row_uid = '2'"));
  ASSERT_EQ(q.numRowsAffected(), 1);
  QVector<CellRow> values;
  QString error;
  // Asks for newest first, as the reading below does: the two are compared by position, so they
  // must run in the same order. The limit of 100 is well above the six rows.
  ASSERT_TRUE(FetchRows(db.Database(), F(), kColTime, true, 0, 100, values, error))
      << error.toStdString();
  int read = 0;
  ASSERT_TRUE(EachStoredRow(
      db.Database(), F(), true,
      [&](const StoredCells& cells) {
        // read moves on here, so the message below counts rows from 1.
        const CellRow& row = values[read++];
        for (int c = 0; c < kColumnCount; ++c) {
          for (CellUse use : {CellUse::Csv, CellUse::Display}) {
            std::string text;
            AppendCell(text, c, cells[static_cast<size_t>(c)], use);
            EXPECT_EQ(text, FormatCell(c, row[c], use).toStdString())
                << "column " << ColumnSql(c) << " of row " << read;
          }
        }
        return true;
      },
      error))
      << error.toStdString();
  EXPECT_EQ(read, values.size());
}

TEST_F(Queries, CsvExportWritesTheFilteredRowsNewestFirst) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QString error;
  // From the 16th on there are two W25Q64 rows, the odd one and the blank check; the return value
  // is the number of rows written.
  EXPECT_EQ(ExportCsv(db.Database(), F().Chip("W25Q64").From("2026-12-16"), out, error), 2);
  ASSERT_TRUE(out.data().startsWith("\xEF\xBB\xBF"));  // UTF-8 as spreadsheets tell it
  // Skips the three bytes of the mark. The odd row's message has a bare line feed, not the pair
  // that ends a record, so splitting at the pair keeps that row whole.
  const QStringList lines = QString::fromUtf8(out.data().mid(3)).split("\r\n");
  ASSERT_EQ(lines.size(), 4);  // header, two rows, and the empty end after the last break
  EXPECT_TRUE(lines[0].startsWith("time_utc,station,channel,port,"));
  EXPECT_TRUE(lines[0].endsWith(",offline,job_id,lot,operator,row_uid"));
  EXPECT_TRUE(lines[1].startsWith("2026-12-16T01:00:00.000Z,st-1,2,"));
  // The formula starts with an apostrophe, its quotes are doubled and the field is quoted, while
  // the comma and the line break stay inside the message field.
  EXPECT_TRUE(lines[2].contains(",\"a, \"\"quoted\"\"\nline\",\"'=HYPERLINK(\"\"x\"\")\",0x1a2b,"))
      << lines[2].toStdString();
  EXPECT_TRUE(lines[3].isEmpty());
}

TEST_F(Queries, TheRecordsCommandPrintsOrExports) {
  nx::cli::RecordsQuery query;
  RecordTarget target;
  // The same file that the fixture has open; the command opens it for itself.
  target.local_path = dir.path() + "/r.db";
  query.Since = "2026-12-15";
  query.Chip = "W25Q64";
  std::ostringstream out, err;
  ASSERT_EQ(nx::cli::RunRecords(query, target, out, err), 0) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("time_utc\tstation"), std::string::npos);
  EXPECT_NE(text.find("2026-12-15T08:00:00.000Z\tst-1\t1\tW25Q64\tauto\tNG\t0x2d"),
            std::string::npos);
  EXPECT_EQ(text.find("2026-12-14"), std::string::npos);
  // From the 15th on there are four rows of this chip. The blank check is printed but makes no
  // yield, so 2 of 3 are OK: 66.7%.
  EXPECT_NE(text.find("4 rows\n"), std::string::npos);
  EXPECT_NE(text.find("yield W25Q64: 2 OK, 1 NG, 66.7%"), std::string::npos);

  query.Csv = dir.path() + "/out.csv";
  out.str("");
  ASSERT_EQ(nx::cli::RunRecords(query, target, out, err), 0) << err.str();
  // With a file named, the output is just this one sentence and the rows go to the file.
  EXPECT_EQ(out.str(), "4 rows written to " + query.Csv + "\n");
  QFile csv(QString::fromStdString(query.Csv));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  // Each record follows a line end, the first one that of the header, so the number of matches is
  // the number of rows.
  EXPECT_EQ(csv.readAll().count("\r\n2026-12-1"), 4);

  query.Since = "yesterday";
  // A time that cannot be read gives 2 and an error naming the option; a file that cannot be
  // written gives 3 further down.
  EXPECT_EQ(nx::cli::RunRecords(query, target, out, err), 2);
  EXPECT_NE(err.str().find("--since"), std::string::npos);
  query.Since.clear();
  query.Csv = dir.path() + "/no/such/folder/out.csv";
  EXPECT_EQ(nx::cli::RunRecords(query, target, out, err), 3);
}

TEST_F(Queries, OperationAndChannelFiltersNameTheirRowsAndYieldsFollowThem) {
  EXPECT_EQ(Count(F().Operation("blank check")), 1);
  EXPECT_EQ(Count(F().Operation("auto")), 5);
  EXPECT_EQ(Count(F().Channel(2)), 1);
  // Channel 1 has four of the five W25Q64 rows; the fifth is the blank check on channel 2.
  EXPECT_EQ(Count(F().Channel(1).Chip("W25Q64")), 4);
  EXPECT_EQ(Count(F().Operation("x' OR '1'='1")), 0);
  QVector<YieldLine> lines;
  QString error;
  // Chip yields of one channel come from the rows: the blank check of channel 2 made none.
  ASSERT_TRUE(Yields(db.Database(), F().Channel(2), YieldBy::Chip, lines, error));
  EXPECT_TRUE(lines.isEmpty());
  ASSERT_TRUE(Yields(db.Database(), F().Channel(1), YieldBy::Chip, lines, error));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1].key, "W25Q64");
  // The same four rows, now as 3 OK and 1 NG: on channel 1 each row made a chip.
  EXPECT_EQ(lines[1].ok + lines[1].ng, 4);
}

// The station's clock set to UTC+8 for one test; Qt reads TZ at each conversion.
class InShanghai : public Queries {
 protected:
  void SetUp() override {
    old_ = qgetenv("TZ");
    had_ = qEnvironmentVariableIsSet("TZ");
    // In this notation the number is what is added to local time to get UTC, so -8 stands for
    // eight hours ahead. It is set before the base SetUp, so the rows are stored under it too.
    qputenv("TZ", "CST-8");
    tzset();
    Queries::SetUp();
  }
  // Tests in the same process share the environment, so the old zone must come back. had_ tells an
  // unset variable from an empty one, which qgetenv alone does not.
  void TearDown() override {
    if (had_) {
      qputenv("TZ", old_);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }
  QByteArray old_;
  bool had_ = false;
};

TEST_F(InShanghai, TimesAndDaysAreTheStationsLocalOnes) {
  // Eight hours on is the next morning, and the 999 milliseconds are cut off, not rounded up.
  EXPECT_EQ(LocalTime("2026-12-14T23:59:59.999Z"), "2026-12-15 07:59:59");
  EXPECT_EQ(FormatCell(kColTime, "2026-12-15T16:00:00.000Z", CellUse::Display),
            "2026-12-16 00:00:00");
  // Exports keep the stored UTC time.
  EXPECT_EQ(FormatCell(kColTime, "2026-12-15T16:00:00.000Z", CellUse::Csv),
            "2026-12-15T16:00:00.000Z");
  // A text that is no time is handed back unchanged.
  EXPECT_EQ(LocalTime("not a time"), "not a time");
  // The local 15th runs from 16:00 UTC on the 14th.
  EXPECT_EQ(Count(F().From("2026-12-15").To("2026-12-15")), 4);
  // The one row of the 14th in UTC is at 07:59:59 on the 15th here, which also makes the four
  // above.
  EXPECT_EQ(Count(F().To("2026-12-14")), 0);
  QVector<YieldLine> lines;
  QString error;
  ASSERT_TRUE(
      Yields(db.Database(), F().Chip("W25Q64").From("2026-12-01"), YieldBy::Day, lines, error));
  // Two days instead of the three in UTC. The 15th takes the row from late on the 14th as well:
  // with those of 08:00 and 10:00 that is 2 OK and 1 NG.
  ASSERT_EQ(lines.size(), 2) << error.toStdString();
  EXPECT_EQ(lines[0].key, "2026-12-16");
  EXPECT_EQ(lines[0].ok, 1);
  EXPECT_EQ(lines[1].key, "2026-12-15");
  EXPECT_EQ(lines[1].ok, 2);
  EXPECT_EQ(lines[1].ng, 1);
}

TEST_F(Queries, DayYieldsWithoutAFirstDayEndWithTheNewestRowsMonth) {
  std::vector<StoredRow> rows;
  for (const char* day : {"2026-11-15", "2026-11-16"}) {
    // The day serves as the uid too, which keeps the two rows apart.
    rows.push_back(
        ToStored(Row((std::string(day) + "T10:00:00.000Z").c_str(), "X1", true, "st-1"), day));
  }
  std::string stored;
  ASSERT_TRUE(db.Insert(rows, stored)) << stored;
  QVector<YieldLine> lines;
  QString error;
  // The newest row is of 2026-12-16: 31 days back reach the 16th of November.
  ASSERT_TRUE(Yields(db.Database(), F(), YieldBy::Day, lines, error));
  ASSERT_FALSE(lines.isEmpty()) << error.toStdString();
  EXPECT_EQ(lines.front().key, "2026-12-16");
  // Both ends are counted: the 16th of November to the 16th of December is 31 days, so the row of
  // the 15th of November falls just outside.
  EXPECT_EQ(lines.back().key, "2026-11-16");
  // For one chip its own newest row counts: both its days show.
  ASSERT_TRUE(Yields(db.Database(), F().Chip("X1"), YieldBy::Day, lines, error));
  ASSERT_EQ(lines.size(), 2);
  // With no row to take a last day from, the call still succeeds and gives no lines.
  ASSERT_TRUE(Yields(db.Database(), F().Chip("nothing"), YieldBy::Day, lines, error));
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(Queries, TheRecordsCommandPrintsNewestFirstWhenAsked) {
  nx::cli::RecordsQuery query;
  RecordTarget target;
  target.local_path = dir.path() + "/r.db";
  query.NewestFirst = true;
  std::ostringstream out, err;
  ASSERT_EQ(nx::cli::RunRecords(query, target, out, err), 0) << err.str();
  const std::string text = out.str();
  // Compares where the newest and the oldest row stand in the text; the same two are compared
  // again below with the order turned round.
  EXPECT_LT(text.find("2026-12-16T01:00"), text.find("2026-12-14T23:59"));
  query.NewestFirst = false;
  out.str("");
  ASSERT_EQ(nx::cli::RunRecords(query, target, out, err), 0) << err.str();
  EXPECT_GT(out.str().find("2026-12-16T01:00"), out.str().find("2026-12-14T23:59"));
}

}  // namespace
}  // namespace nxtest
