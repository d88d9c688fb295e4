// The writer on a local SQLite file: the rows of real runs, the schema, and files that
// cannot take rows (read-only, full, corrupt), while programming goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <fstream>

#include "job_columns.h"
#include "records/record_query.h"
#include "records/record_texts.h"
#include "session/production_record.h"
#include "writer_fixture.h"

namespace nxtest {
namespace {

using nx::records::RecordDb;

class SqliteRecords : public ::testing::Test {
 protected:
  nx::records::WriterOptions Local(int64_t max_bytes = 0) {
    nx::records::WriterOptions o;
    o.target.local_path = path;
    o.max_local_bytes = max_bytes;
    return o;
  }
  // The rows a file holds; none where there is no file.
  int64_t Count(const std::string& file) {
    if (!QFileInfo(QString::fromStdString(file)).isFile()) return 0;
    RecordDb db("sqlite-test-count");
    std::string error;
    EXPECT_TRUE(db.OpenLocal(QString::fromStdString(file), error)) << error;
    int64_t n = -1;
    EXPECT_TRUE(db.CountAfter(0, n, error)) << error;
    return n;
  }
  // The stored rows, oldest first: "channel result code operation bytes message".
  std::vector<std::string> Stored() {
    RecordDb db("sqlite-test-reader");
    std::string error;
    EXPECT_TRUE(db.OpenLocal(QString::fromStdString(path), error)) << error;
    QSqlQuery q(db.Database());
    q.exec(
        "SELECT channel, result, result_code, operation, bytes, message FROM production_rows "
        "ORDER BY id");
    std::vector<std::string> out;
    while (q.next()) {
      out.push_back(QString("%1 %2 %3 %4 %5 %6")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toString(),
                             q.value(2).isNull() ? "-" : q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString())
                        .toStdString());
    }
    return out;
  }
  // Both channels ended as the units answered: the record held nothing up.
  // Each of `commands` was refused with a box naming the record, and no chip started.
  void ExpectNothingStarted(WriterRig& w, size_t commands) {
    const auto& boxes = w.rig.ui.error_boxes;
    ASSERT_EQ(boxes.size(), commands);
    for (const auto& box : boxes) {
      EXPECT_NE(box.find("生产记录无法写入"), std::string::npos) << box;
    }
    EXPECT_TRUE(w.rig.ChannelLines(0).empty());
    EXPECT_TRUE(w.rig.ChannelLines(1).empty());
    EXPECT_FALSE(w.rig.s.Rec.Refusal.empty());
  }
  void ExpectProgrammingWentOn(WriterRig& w) {
    ASSERT_FALSE(w.rig.ChannelLines(0).empty());
    EXPECT_EQ(w.rig.ChannelLines(0).back(), "操作成功！");
    EXPECT_FALSE(w.rig.Busy(0));
    EXPECT_FALSE(w.rig.Busy(1));
  }

  TempDir dir;
  std::string path = dir.path() + "/ProductionRecords.db";
};

TEST_F(SqliteRecords, ATwoChannelAutoRunLandsAsOnePassAndOneFailure) {
  {
    WriterRig w(Local());
    w.Auto(true);
    ASSERT_TRUE(w.writer->WaitIdle(10000));
    EXPECT_TRUE(w.Messages().isEmpty());  // a file that works adds nothing to the log
  }
  const auto rows = Stored();
  ASSERT_EQ(rows.size(), 2u);
  // In the order the operations ended: channel 2 failed on its sixth block.
  EXPECT_EQ(rows[0], "2 NG 45 auto 20480 写Flash Memory错误！");
  EXPECT_EQ(rows[1], "1 OK 0 auto 65536 操作成功！");

  RecordDb db("sqlite-test-yield");
  std::string error;
  ASSERT_TRUE(db.OpenLocal(QString::fromStdString(path), error));
  QVector<nx::records::YieldLine> yields;
  QString qerror;
  ASSERT_TRUE(nx::records::Yields(db.Database(), {}, nx::records::YieldBy::Chip, yields, qerror));
  ASSERT_EQ(yields.size(), 1);
  EXPECT_EQ(yields[0].key, "W25x05xx");
  EXPECT_EQ(yields[0].ok, 1);
  EXPECT_EQ(yields[0].ng, 1);
}

TEST_F(SqliteRecords, TheSchemaCarriesItsVersionAndIndexesAndRefusesANewerOne) {
  RecordDb db("sqlite-test-schema");
  std::string error;
  ASSERT_TRUE(db.OpenLocal(QString::fromStdString(path), error)) << error;
  QSqlQuery q(db.Database());
  ASSERT_TRUE(q.exec("SELECT version FROM nx_schema") && q.next());
  EXPECT_EQ(q.value(0).toInt(), nx::records::kSchemaVersion);
  ASSERT_TRUE(q.exec("PRAGMA journal_mode") && q.next());
  EXPECT_EQ(q.value(0).toString(), "wal");
  ASSERT_TRUE(
      q.exec("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE "
             "'production_rows_%' ORDER BY name"));
  QStringList indexes;
  while (q.next()) indexes << q.value(0).toString();
  EXPECT_EQ(indexes,
            (QStringList{"production_rows_chip", "production_rows_job", "production_rows_result",
                         "production_rows_station", "production_rows_time"}));
  // Opening again finds the schema as it is.
  ASSERT_TRUE(db.OpenLocal(QString::fromStdString(path), error)) << error;
  {
    QSqlQuery set(db.Database());
    ASSERT_TRUE(set.exec("UPDATE nx_schema SET version = 99"));
  }
  EXPECT_FALSE(db.OpenLocal(QString::fromStdString(path), error));
  EXPECT_NE(error.find("version 99"), std::string::npos) << error;
}

// Under root every file is writable; the writer then runs as nobody while the file
// is read-only.
class Unprivileged {
 public:
  Unprivileged() {
    if (::geteuid() != 0) return;
    active_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
  }
  ~Unprivileged() { Restore(); }
  void Restore() {
    if (!active_) return;
    active_ = false;
    EXPECT_EQ(::seteuid(0), 0);
    EXPECT_EQ(::setegid(0), 0);
  }

 private:
  bool active_ = false;
};

// A file whose yields were kept when verify did not count: opened, its verify rows count
// once, and rows stored later count as they come.
TEST_F(SqliteRecords, AFileKeptBeforeVerifyCountedTakesItsVerifyRowsIntoTheYieldsOnce) {
  auto row = [](const char* uid, nx::seams::Operation op, bool ok) {
    nx::seams::ProductionRow r;
    r.TimeUtc = "2026-12-15T08:00:00.000Z";
    r.Station = "st-1";
    r.Chip = "W25Q64";
    r.Op = op;
    r.Ok = ok;
    return nx::records::ToStored(r, uid);
  };
  std::string error;
  {
    RecordDb db("sqlite-test-old-yield");
    ASSERT_TRUE(db.OpenLocal(QString::fromStdString(path), error)) << error;
    QSqlQuery q(db.Database());
    ASSERT_TRUE(q.exec("DROP TRIGGER production_rows_yield"));
    ASSERT_TRUE(
        q.exec("CREATE TRIGGER production_rows_yield AFTER INSERT ON production_rows WHEN "
               "NEW.operation IN ('auto', 'program', 'off-line result') BEGIN INSERT INTO "
               "yield_daily (day, station, chip, ok, ng) VALUES (substr(NEW.time_utc, 1, 10), "
               "NEW.station, NEW.chip, CASE WHEN NEW.result = 'OK' THEN 1 ELSE 0 END, CASE "
               "WHEN NEW.result = 'OK' THEN 0 ELSE 1 END) ON CONFLICT (day, station, chip) DO "
               "UPDATE SET ok = yield_daily.ok + excluded.ok, ng = yield_daily.ng + "
               "excluded.ng; END"))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(db.Insert(
        {row("a", nx::seams::Operation::Auto, true), row("v", nx::seams::Operation::Verify, false)},
        error))
        << error;
  }
  auto yields = [&] {
    RecordDb db("sqlite-test-new-yield");
    EXPECT_TRUE(db.OpenLocal(QString::fromStdString(path), error)) << error;
    QVector<nx::records::YieldLine> lines;
    QString qerror;
    EXPECT_TRUE(nx::records::Yields(db.Database(), {}, nx::records::YieldBy::Chip, lines, qerror));
    EXPECT_EQ(lines.size(), 1);
    return lines.isEmpty() ? std::string()
                           : QString("%1/%2").arg(lines[0].ok).arg(lines[0].ng).toStdString();
  };
  EXPECT_EQ(yields(), "1/1");
  EXPECT_EQ(yields(), "1/1");  // opened again: counted once
  {
    RecordDb db("sqlite-test-more-yield");
    ASSERT_TRUE(db.OpenLocal(QString::fromStdString(path), error)) << error;
    ASSERT_TRUE(db.Insert({row("v2", nx::seams::Operation::Verify, true),
                           row("b", nx::seams::Operation::BlankCheck, false)},
                          error))
        << error;
  }
  EXPECT_EQ(yields(), "2/1");
}

TEST_F(SqliteRecords, AVersion2FileTakesTheJobLotAndOperatorColumnsInPlace) {
  ExpectJobColumnsAddedToAVersion2Record([&](RecordDb& db, std::string& error) {
    return db.OpenLocal(QString::fromStdString(path), error);
  });
}

// A record that takes no rows keeps every chip from starting, with the reason in a box,
// and lets them start again once it takes rows.
TEST_F(SqliteRecords, AReadOnlyFileKeepsChipsFromStartingUntilItIsWritable) {
  {
    WriterRig w(Local());
    w.Auto(false);
    ASSERT_TRUE(w.writer->WaitIdle(10000));
  }
  ::chmod(path.c_str(), 0444);
  ::chmod(dir.path().c_str(), 0555);
  Unprivileged nobody;
  WriterRig w(Local());
  for (int run = 0; run < 3; ++run) w.Auto(false);
  ExpectNothingStarted(w, 3);
  EXPECT_EQ(w.Told("无法写入"), 1) << w.Messages().join("\n").toStdString();

  nobody.Restore();
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(path.c_str(), 0644);
  w.Auto(true);
  ASSERT_TRUE(w.rig.s.Rec.Refusal.empty()) << w.rig.s.Rec.Refusal;
  ExpectProgrammingWentOn(w);
  ASSERT_TRUE(w.writer->WaitIdle(10000));
  EXPECT_EQ(w.Told("恢复写入"), 1) << w.Messages().join("\n").toStdString();
  EXPECT_EQ(Stored().size(), 4u);
}

// The file fills while the chips are at work: their rows wait in a spool on disk, the next
// command is refused, and once there is room (here: the next run) every row is in the
// record, the spool emptied.
TEST_F(SqliteRecords, RowsOfChipsThatEndOnAFullFileWaitInASpoolUntilThereIsRoom) {
  size_t written = 0;
  {
    WriterRig w(Local(96 * 1024));
    nx::app::SpdBtnAutoPClick(w.rig.s);
    nx::seams::ProductionRow row;
    row.Message = std::string(400, 'x');
    for (; written < 2000; ++written) w.writer->Write(row);
    w.rig.Run();
    ExpectProgrammingWentOn(w);
    EXPECT_TRUE(w.WaitTold("暂存于 " + QString::fromStdString(path) + "-spool", 10000))
        << w.Messages().join("\n").toStdString();
    // Every row the record lacks is on disk, none only in memory.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (static_cast<int64_t>(Stored().size()) + Count(path + "-spool") != 2002 &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(static_cast<int64_t>(Stored().size()) + Count(path + "-spool"), 2002);
    EXPECT_TRUE(w.WaitWaiting(Count(path + "-spool"), 5000));
    EXPECT_GT(w.writer->Waiting(), 0);
    EXPECT_EQ(w.Told("无法写入"), 1) << w.Messages().join("\n").toStdString();
    EXPECT_EQ(w.Told("full"), 1);
    w.Auto(false);
    EXPECT_EQ(w.rig.ui.error_boxes.size(), 1u);
  }
  WriterRig w(Local());
  ASSERT_TRUE(w.writer->WaitIdle(10000)) << w.Messages().join("\n").toStdString();
  EXPECT_EQ(Stored().size(), written + 2);
  EXPECT_EQ(Count(path + "-spool"), 0);
}

// The record's own folder takes no spool: the user's state folder keeps the rows.
TEST_F(SqliteRecords, ASpoolThatCannotLieBesideTheRecordLiesInTheStateFolder) {
  TempDir state;
  setenv("XDG_STATE_HOME", state.path().c_str(), 1);
  ASSERT_EQ(::mkdir((path + "-spool").c_str(), 0755), 0);  // its name taken by a folder
  {
    WriterRig w(Local(96 * 1024));
    nx::app::SpdBtnAutoPClick(w.rig.s);
    nx::seams::ProductionRow row;
    row.Message = std::string(400, 'x');
    for (int i = 0; i < 2000; ++i) w.writer->Write(row);
    w.rig.Run();
    EXPECT_TRUE(w.WaitTold("暂存于 " + QString::fromStdString(state.path()) + "/VarnixNX/", 10000))
        << w.Messages().join("\n").toStdString();
  }
  WriterRig w(Local());
  ASSERT_TRUE(w.writer->WaitIdle(10000)) << w.Messages().join("\n").toStdString();
  EXPECT_EQ(Stored().size(), 2002u);
  unsetenv("XDG_STATE_HOME");
}

TEST_F(SqliteRecords, ACorruptFileKeepsChipsFromStarting) {
  {
    std::ofstream garbage(path, std::ios::binary);
    for (int i = 0; i < 8192; ++i) garbage.put(static_cast<char>(i * 37 + 11));
  }
  WriterRig w(Local());
  w.Auto(false);
  w.Auto(true);
  ExpectNothingStarted(w, 2);
  EXPECT_EQ(w.writer->Waiting(), 0);
  EXPECT_EQ(w.Messages().size(), 1) << w.Messages().join("\n").toStdString();
}

}  // namespace
}  // namespace nxtest
