// The writer forwarding to a real PostgreSQL server that the test starts: rows of real
// runs, a server that stops in the middle of a run and comes back, and passwords.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <fstream>

#include "job_columns.h"
#include "pg_cluster.h"
#include "records/record_query.h"
#include "writer_fixture.h"

namespace nxtest {
namespace {

using nx::records::RecordDb;

// gtest builds the fixture anew for each test, so each one gets its own server, folder and local
// file, and no rows carry over. The price is an initdb and a server start per test.
class PostgresRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so a machine without PostgreSQL reports
    // skipped tests with the reason, not failures.
    if (!pg.Running()) GTEST_SKIP() << "no PostgreSQL server could be started: " << pg.Why();
  }
  nx::records::WriterOptions Line() {
    nx::records::WriterOptions o;
    o.target.local_path = local;
    o.target.line = pg.Connection();
    return o;
  }
  // One text per row, oldest first, from the line's database or the local file.
  std::vector<std::string> Rows(bool line, const char* columns = "row_uid") {
    // The two sides use different connection names. db is declared before the query on it, so the
    // query is destroyed first.
    RecordDb db(line ? "pg-test-line" : "pg-test-local");
    std::string error;
    const bool open = line ? db.OpenLine(pg.Connection(), error)
                           : db.OpenLocal(QString::fromStdString(local), error);
    EXPECT_TRUE(open) << error;
    QSqlQuery q(db.Database());
    EXPECT_TRUE(q.exec(QString("SELECT %1 FROM production_rows ORDER BY id").arg(columns)));
    std::vector<std::string> out;
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
      out.push_back(cells.join(' ').toStdString());
    }
    return out;
  }

  // Members are initialised in the order they are declared: local is built from dir.path(), so dir
  // must stay above it.
  TempDir dir;
  std::string local = dir.path() + "/ProductionRecords.db";
  PgCluster pg;
};

TEST_F(PostgresRecords, ATwoChannelAutoRunArrivesOnTheLine) {
  {
    // The rig lives in its own block, so the writer is gone before the databases are read.
    // WaitIdle comes first, since the rows reach the line after the run itself.
    WriterRig w(Line());
    w.Auto(true);
    ASSERT_TRUE(w.writer->WaitIdle(20000)) << w.Messages().join("\n").toStdString();
    EXPECT_TRUE(w.Messages().isEmpty()) << w.Messages().join("\n").toStdString();
  }
  const auto rows = Rows(true, "channel, result, result_code, operation, bytes, message");
  ASSERT_EQ(rows.size(), 2u);
  // Channel 2 fails after 20480 bytes, so its row is stored before that of channel 1, which goes
  // on to 65536. The code 45 is the stored number that the exports show as 0x2d.
  EXPECT_EQ(rows[0], "2 NG 45 auto 20480 写Flash Memory错误！");
  EXPECT_EQ(rows[1], "1 OK 0 auto 65536 操作成功！");
  // The local file holds the same rows under the same uids.
  EXPECT_EQ(Rows(true), Rows(false));

  RecordDb db("pg-test-yield");
  std::string error;
  ASSERT_TRUE(db.OpenLine(pg.Connection(), error)) << error;
  QVector<nx::records::YieldLine> yields;
  QString qerror;
  ASSERT_TRUE(nx::records::Yields(db.Database(), {}, nx::records::YieldBy::Chip, yields, qerror))
      << qerror.toStdString();
  // Both channels hold the same chip, so the two rows make one line: 1 OK and 1 NG.
  ASSERT_EQ(yields.size(), 1);
  EXPECT_EQ(yields[0].ok, 1);
  EXPECT_EQ(yields[0].ng, 1);
}

TEST_F(PostgresRecords, TheLineAndTheLocalFileExportTheSameText) {
  {
    WriterRig w(Line());
    w.Auto(true);
    ASSERT_TRUE(w.writer->WaitIdle(20000)) << w.Messages().join("\n").toStdString();
  }
  // Each database read its own way: the file straight from SQLite, the line through Qt.
  auto exported = [&](bool line) {
    RecordDb db(line ? "pg-test-csv-line" : "pg-test-csv-local");
    std::string error;
    EXPECT_TRUE(line ? db.OpenLine(pg.Connection(), error)
                     : db.OpenLocal(QString::fromStdString(local), error))
        << error;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString qerror;
    EXPECT_EQ(nx::records::ExportCsv(db.Database(), {}, out, qerror), 2) << qerror.toStdString();
    return out.data().toStdString();
  };
  const std::string from_line = exported(true);
  // Looks for the failed row's code first, so that two exports that both lost it could not pass as
  // equal.
  EXPECT_NE(from_line.find(",0x2d,"), std::string::npos) << from_line;
  EXPECT_EQ(from_line, exported(false));
}

// A line's database kept when verify did not count: the first station of this program to
// open it counts its verify rows, once, and rows from every station count from then on.
TEST_F(PostgresRecords, ALineKeptBeforeVerifyCountedTakesItsVerifyRowsIntoTheYieldsOnce) {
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
    RecordDb db("pg-test-old-yield");
    ASSERT_TRUE(db.OpenLine(pg.Connection(), error)) << error;
    QSqlQuery q(db.Database());
    // Puts back a trigger function whose list of operations leaves out verify. The rows inserted
    // below then count as 1 OK and 0 NG in yield_daily, although production_rows holds both.
    ASSERT_TRUE(
        q.exec("CREATE OR REPLACE FUNCTION nx_count_yield() RETURNS trigger AS $$ BEGIN IF "
               "NEW.operation IN ('auto', 'program', 'off-line result') THEN INSERT INTO "
               "yield_daily (day, station, chip, ok, ng) VALUES (substr(NEW.time_utc, 1, 10), "
               "NEW.station, NEW.chip, CASE WHEN NEW.result = 'OK' THEN 1 ELSE 0 END, CASE "
               "WHEN NEW.result = 'OK' THEN 0 ELSE 1 END) ON CONFLICT (day, station, chip) DO "
               "UPDATE SET ok = yield_daily.ok + excluded.ok, ng = yield_daily.ng + "
               "excluded.ng; END IF; RETURN NULL; END $$ LANGUAGE plpgsql"));
    ASSERT_TRUE(db.Insert(
        {row("a", nx::seams::Operation::Auto, true), row("v", nx::seams::Operation::Verify, false)},
        error))
        << error;
  }
  // Each call opens the line's database anew, because the opening is what brings the old yields up
  // to date.
  auto yields = [&] {
    RecordDb db("pg-test-new-yield");
    EXPECT_TRUE(db.OpenLine(pg.Connection(), error)) << error;
    QVector<nx::records::YieldLine> lines;
    QString qerror;
    EXPECT_TRUE(nx::records::Yields(db.Database(), {}, nx::records::YieldBy::Chip, lines, qerror))
        << qerror.toStdString();
    // A wrong number of lines is returned as text, so the failed comparison shows it and lines[0]
    // is not read from an empty list.
    return lines.size() == 1 ? QString("%1/%2").arg(lines[0].ok).arg(lines[0].ng).toStdString()
                             : std::string("lines: ") + std::to_string(lines.size());
  };
  // The first opening adds the failed verify row: 1/0 becomes 1/1. The second must leave it there;
  // counting again would give 1/2.
  EXPECT_EQ(yields(), "1/1");
  EXPECT_EQ(yields(), "1/1");
}

TEST_F(PostgresRecords, AVersion2LineTakesTheJobLotAndOperatorColumnsInPlace) {
  // The shared steps open the database several times under different connection names, so they are
  // given a way to open it rather than an open one.
  ExpectJobColumnsAddedToAVersion2Record(
      [&](RecordDb& db, std::string& error) { return db.OpenLine(pg.Connection(), error); });
}

TEST_F(PostgresRecords, AServerStoppedMidRunGetsEveryRowOnceAndInOrder) {
  WriterRig w(Line());
  w.Auto(false);
  w.Auto(true);
  ASSERT_TRUE(w.writer->WaitIdle(20000));
  // Each run stores two rows, one per channel: two runs make 4 here, and the counts below follow
  // from that.
  ASSERT_EQ(Rows(true).size(), 4u);

  ASSERT_TRUE(pg.Stop()) << pg.Why();
  // Three runs of two rows are the 6 that wait further down. Only the last has a failing channel,
  // so both results pass through the backlog.
  for (int run = 0; run < 3; ++run) w.Auto(run == 2);
  // The runs must end although the line is down: forwarding may not hold up the programmer.
  EXPECT_FALSE(w.rig.Busy(0));
  EXPECT_TRUE(w.WaitTold("无法写入 postgresql://", 10000));
  EXPECT_TRUE(w.WaitWaiting(6, 10000));  // spooled locally, counted in the status bar
  // Another run during the outage raises the backlog from 6 to 8, and the message must still have
  // been told once, not once per run or attempt.
  w.Auto(false);
  EXPECT_TRUE(w.WaitWaiting(8, 10000));
  EXPECT_FALSE(w.writer->WaitIdle(500));
  EXPECT_EQ(w.Told("无法写入 postgresql://"), 1) << w.Messages().join("\n").toStdString();

  // The server returns on the same port with the same data, so the writer's connection settings
  // still hold and the first 4 rows are still there.
  ASSERT_TRUE(pg.Start()) << pg.Why();
  ASSERT_TRUE(w.writer->WaitIdle(20000)) << w.Messages().join("\n").toStdString();
  EXPECT_EQ(w.Told("已恢复连接"), 1);
  const auto line = Rows(true);
  // 4 rows from before the stop and 8 from the backlog.
  EXPECT_EQ(line.size(), 12u);
  EXPECT_EQ(line, Rows(false));  // every row once, in the order the operations ended
}

TEST_F(PostgresRecords, ARowWhoseCommitWasNotConfirmedIsNotDoubled) {
  {
    WriterRig w(Line());
    w.Auto(false);
    ASSERT_TRUE(w.writer->WaitIdle(20000));
  }
  // As if the program had ended between the server's commit and the local note of it.
  {
    RecordDb db("pg-test-rewind");
    std::string error;
    ASSERT_TRUE(db.OpenLocal(QString::fromStdString(local), error));
    QSqlQuery q(db.Database());
    // With the mark at 0, the next writer starts again from the first local row and sends the two
    // rows that the server already has.
    ASSERT_TRUE(q.exec("UPDATE nx_forward SET last_id = 0"));
  }
  WriterRig again(Line());
  again.Auto(false);
  ASSERT_TRUE(again.writer->WaitIdle(20000));
  // Two old rows and two new ones. Had the resent pair been stored again there would be 6; the row
  // uid is what tells that they are the same.
  EXPECT_EQ(Rows(true).size(), 4u);
  EXPECT_EQ(Rows(true), Rows(false));
}

TEST_F(PostgresRecords, APasswordFromAnOwnerOnlyFileNeverShows) {
  const std::string file = dir.path() + "/line.conn";
  {
    std::ofstream out(file);
    const auto c = pg.Connection();
    out << "host=" << c.host << " port=" << c.port << " dbname=postgres user=nxrec password='"
        << pg.Password() << "'\n";
  }
  ::chmod(file.c_str(), 0600);
  std::optional<nx::records::PgConnection> line;
  std::string error;
  ASSERT_TRUE(nx::records::ResolveRecordsOption(file, "--records", line, error)) << error;
  nx::records::WriterOptions o;
  o.target.local_path = local;
  o.target.line = line;
  {
    WriterRig w(o);
    w.Auto(true);
    ASSERT_TRUE(w.writer->WaitIdle(20000)) << w.Messages().join("\n").toStdString();
    // The password is random for each cluster, so a match could not come from ordinary message
    // text.
    for (const auto& m : w.Messages()) EXPECT_FALSE(m.contains(pg.Password().c_str()));
  }
  // Reads all columns, so a password in a field such as the message or the data source would be
  // found too.
  for (const auto& row : Rows(true, "*")) EXPECT_EQ(row.find(pg.Password()), std::string::npos);

  // A wrong password: told once, without either password.
  o.target.line->password = "not-" + pg.Password();
  // The wrong password contains the right one after "not-", so the one search at the end finds
  // either of them in a message.
  WriterRig w(o);
  w.Auto(false);
  EXPECT_TRUE(w.WaitTold("无法写入 postgresql://nxrec@", 10000));
  // A second run while the server still refuses: its rows wait as well, but the message count
  // stays at 1.
  w.Auto(false);
  EXPECT_FALSE(w.writer->WaitIdle(500));
  EXPECT_EQ(w.Told("无法写入 postgresql://nxrec@"), 1) << w.Messages().join("\n").toStdString();
  for (const auto& m : w.Messages()) EXPECT_FALSE(m.contains(pg.Password().c_str()));
}

}  // namespace
}  // namespace nxtest
