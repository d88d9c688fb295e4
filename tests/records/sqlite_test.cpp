// The writer on a local SQLite file: the rows of real runs, the schema, and files that
// cannot take rows (read-only, full, corrupt), while programming goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSqlError>
#include <QSqlQuery>
#include <fstream>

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
  void ExpectProgrammingWentOn(WriterRig& w) {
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
  EXPECT_EQ(indexes, (QStringList{"production_rows_chip", "production_rows_result",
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

TEST_F(SqliteRecords, AReadOnlyFileIsToldOnceAndItsRowsWaitUntilItIsWritable) {
  {
    WriterRig w(Local());
    w.Auto(false);
    ASSERT_TRUE(w.writer->WaitIdle(10000));
  }
  ::chmod(path.c_str(), 0444);
  ::chmod(dir.path().c_str(), 0555);
  Unprivileged nobody;
  WriterRig w(Local());
  for (int run = 0; run < 3; ++run) w.Auto(run == 1);
  ExpectProgrammingWentOn(w);
  EXPECT_TRUE(w.WaitTold("无法写入", 10000));
  EXPECT_FALSE(w.writer->WaitIdle(500));  // tried again meanwhile, told no more
  EXPECT_EQ(w.writer->Waiting(), 6);
  EXPECT_EQ(w.Messages().size(), 1) << w.Messages().join("\n").toStdString();

  nobody.Restore();
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(path.c_str(), 0644);
  ASSERT_TRUE(w.writer->WaitIdle(10000));
  EXPECT_EQ(w.Told("恢复写入"), 1);
  EXPECT_EQ(Stored().size(), 8u);
}

TEST_F(SqliteRecords, AFullFileIsToldOnceAndProgrammingGoesOn) {
  WriterRig w(Local(96 * 1024));
  nx::seams::ProductionRow row;
  row.Message = std::string(400, 'x');
  for (int i = 0; i < 2000; ++i) w.writer->Write(row);
  w.Auto(true);
  ExpectProgrammingWentOn(w);
  EXPECT_TRUE(w.WaitTold("无法写入", 10000));
  EXPECT_FALSE(w.writer->WaitIdle(500));  // tried again meanwhile, told no more
  EXPECT_GT(w.writer->Waiting(), 0);
  EXPECT_EQ(w.Told("无法写入"), 1) << w.Messages().join("\n").toStdString();
  EXPECT_EQ(w.Told("full"), 1);
}

TEST_F(SqliteRecords, ACorruptFileIsToldOnceAndProgrammingGoesOn) {
  {
    std::ofstream garbage(path, std::ios::binary);
    for (int i = 0; i < 8192; ++i) garbage.put(static_cast<char>(i * 37 + 11));
  }
  WriterRig w(Local());
  w.Auto(false);
  w.Auto(true);
  ExpectProgrammingWentOn(w);
  EXPECT_TRUE(w.WaitTold("无法写入", 10000));
  EXPECT_FALSE(w.writer->WaitIdle(500));  // tried again meanwhile, told no more
  EXPECT_EQ(w.writer->Waiting(), 4);
  EXPECT_EQ(w.Told("无法写入"), 1) << w.Messages().join("\n").toStdString();
  EXPECT_EQ(w.Messages().size(), 1) << w.Messages().join("\n").toStdString();
}

}  // namespace
}  // namespace nxtest
