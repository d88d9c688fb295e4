// nxcli and the production record: each chip of a run becomes a row, in the local file or
// on a line's PostgreSQL server, and `nxcli records` reads the rows back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "cli_process.h"
#include "data/range_sums.h"
#include "pg_cluster.h"
#include "records/record_db.h"

namespace {

using nxtest::Cli;
using nxtest::Holds;
using nxtest::Result;

int CountLines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class CliRecords : public Cli {
 protected:
  // Auto on two units, the second failing its verify with code 0x31.
  Result AutoWithOneFailure(const QStringList& options = {}) {
    auto sim = TwoUnits({"--fault-unit", "2", "--error-at", "5", "--error-code", "0x31"});
    EXPECT_EQ(sim->Ports().size(), 2u);
    WriteFile("image.bin", Random(64 * 1024, 21));
    return Run(options + PortArgs(sim->Ports()) +
               QStringList{"chip", "W25x05xx", "load", "image.bin", "auto"});
  }
  bool LocalFileExists() { return QFile::exists(QString::fromStdString(Path(kLocal))); }

  static constexpr const char* kLocal = "ProductionRecords.db";
};

TEST_F(CliRecords, TheRowsOfARunArePrintedWithTheYieldAndExported) {
  const Result run = AutoWithOneFailure();
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Holds(run.err, "nxcli: auto: channel 2 failed: 数据校验错误！\n")) << run.err;

  const Result all = Run({"records"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_TRUE(Holds(all.out, "\t1\tW25x05xx\tauto\tOK\t0x00\t\timage.bin\t操作成功！\n"))
      << all.out;
  EXPECT_TRUE(Holds(all.out, "\t2\tW25x05xx\tauto\tNG\t0x31\t\timage.bin\t数据校验错误！\n"))
      << all.out;
  EXPECT_TRUE(Holds(all.out, "\n2 rows\nyield W25x05xx: 1 OK, 1 NG, 50.0%\n")) << all.out;

  const Result csv = Run({"records", "--chip", "w25x05xx", "--csv", "rows.csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, "2 rows written to rows.csv\n");
  const auto bytes = File("rows.csv");
  const std::string text(bytes.begin(), bytes.end());
  // A byte-order mark first: spreadsheet programs then read the file as UTF-8.
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBFtime_utc,station,channel,port,")) << text;
  EXPECT_EQ(CountLines(text), 3) << text;

  const Result other = Run({"records", "--chip", "W25x10xx"});
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_TRUE(Holds(other.out, "\n0 rows\n")) << other.out;
}

// Rows of two jobs and their lots, and one from before jobs: the filters choose among them
// and the file names each row's job, lot and operator.
TEST_F(CliRecords, RowsAreChosenByTheirJobAndLotAndExportedWithThem) {
  {
    nx::records::RecordDb db("cli-records-jobs");
    std::string error;
    ASSERT_TRUE(db.OpenLocal(QString::fromStdString(Path(kLocal)), error)) << error;
    std::vector<nx::records::StoredRow> rows;
    const char* jobs[][3] = {
        {"", "", ""}, {"job-A", "WO-1", "op1"}, {"job-A", "WO-2", "op2"}, {"job-B", "WO-1", "op1"}};
    int n = 0;
    for (const auto& j : jobs) {
      nx::seams::ProductionRow r;
      r.TimeUtc = "2026-12-15T08:00:0" + std::to_string(n) + ".000Z";
      r.Station = "st-1";
      r.Chip = "W25x05xx";
      r.Ok = true;
      r.JobId = j[0];
      r.Lot = j[1];
      r.Operator = j[2];
      rows.push_back(nx::records::ToStored(r, QString("uid-%1").arg(n++)));
    }
    ASSERT_TRUE(db.Insert(rows, error)) << error;
  }
  struct Case {
    QStringList filter;
    const char* counted;
  };
  const Case cases[] = {
      {{}, "\n4 rows\n"},
      {{"--job", "job-A"}, "\n2 rows\n"},
      {{"--lot", "WO-1"}, "\n2 rows\n"},
      {{"--job", "job-A", "--lot", "WO-2"}, "\n1 rows\n"},
      {{"--job", "job-C"}, "\n0 rows\n"},
  };
  for (const Case& c : cases) {
    const Result r = Run(QStringList{"records"} + c.filter);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, c.counted)) << c.filter.join(' ').toStdString() << "\n" << r.out;
  }
  const Result csv = Run({"records", "--lot", "WO-1", "--csv", "lot.csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  const auto bytes = File("lot.csv");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_TRUE(Holds(text, ",offline,job_id,lot,operator,row_uid\r\n")) << text;
  EXPECT_TRUE(Holds(text, ",0,job-B,WO-1,op1,uid-3\r\n")) << text;
  EXPECT_TRUE(Holds(text, ",0,job-A,WO-1,op1,uid-1\r\n")) << text;
  EXPECT_EQ(CountLines(text), 3) << text;

  const Result bad = Run({"records", "--lot"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(Holds(bad.err, "records: --lot needs a value")) << bad.err;
}

// With serial numbers from the PC, each chip holds data of its own, and its row carries the
// sums of that data.
TEST_F(CliRecords, EachNumberedChipsRowCarriesTheSumsOfItsOwnData) {
  auto sim = TwoUnits();
  ASSERT_EQ(sim->Ports().size(), 2u);
  WriteFile("image.bin", Random(64 * 1024, 23));
  const Result run = Run(PortArgs(sim->Ports()) +
                         QStringList{"chip", "W25x05xx", "load", "image.bin", "set", "CheckBoxSN",
                                     "1", "set", "SNEdit", "0x100", "set", "AddrEdit", "0x7FF0",
                                     "set", "ChkBoxPCSN", "1", "auto"});
  ASSERT_EQ(run.status, 0) << run.err;
  sim->Terminate();

  nx::records::RecordDb db("cli-e2e-sums");
  std::string error;
  ASSERT_TRUE(db.OpenLocal(QString::fromStdString(Path(kLocal)), error)) << error;
  QSqlQuery q(db.Database());
  ASSERT_TRUE(q.exec("SELECT channel, data_sum, data_check FROM production_rows ORDER BY channel"));
  int rows = 0;
  while (q.next()) {
    ++rows;
    const int unit = q.value(0).toInt();
    const auto chip = File("unit" + std::to_string(unit) + ".bin");
    ASSERT_GE(chip.size(), 64u * 1024) << unit;
    const auto held = nx::data::SumRange(std::span<const uint8_t>(chip.data(), 64 * 1024));
    EXPECT_EQ(q.value(1).toUInt(), held.Acc32 & 0xFFFF) << "channel " << unit;
    EXPECT_EQ(q.value(2).toUInt(), held.Crc16) << "channel " << unit;
  }
  EXPECT_EQ(rows, 2);
}

// A blank check that finds data worked, and says what it found: not blank, status 1.
TEST_F(CliRecords, ABlankCheckThatFindsDataEndsWithStatusOne) {
  auto sim = TwoUnits();
  ASSERT_EQ(sim->Ports().size(), 2u);
  WriteFile("image.bin", Random(64 * 1024, 24));
  const Result blank = Run(PortArgs(sim->Ports()) + QStringList{"chip", "W25x05xx", "blank"});
  EXPECT_EQ(blank.status, 0) << blank.err;

  const Result used = Run(PortArgs(sim->Ports()) +
                          QStringList{"chip", "W25x05xx", "load", "image.bin", "program", "blank"});
  EXPECT_EQ(used.status, 1) << used.err;
  EXPECT_TRUE(Holds(used.out, "C1: 芯片不为空！")) << used.out;
  EXPECT_TRUE(Holds(used.err, "nxcli: blank: channel 1: the chip is not blank\n")) << used.err;
  EXPECT_TRUE(Holds(used.err, "nxcli: blank: channel 2: the chip is not blank\n")) << used.err;

  const Result read = Run({"records"});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_TRUE(Holds(read.out, "\tblank check\tOK\t0x00\t\t\t芯片为空！\n")) << read.out;
  EXPECT_TRUE(Holds(read.out, "\tblank check\t不为空\t0x15\t\t\t芯片不为空！\n")) << read.out;
  // The programmed chips alone count.
  EXPECT_TRUE(Holds(read.out, "\n6 rows\nyield W25x05xx: 2 OK, 0 NG, 100.0%\n")) << read.out;
}

// Chips the units make on their own from a download that claimed 0x500 on are found by
// their numbers: each takes the next of its unit's range.
TEST_F(CliRecords, OffLineChipsAreFoundByTheNumbersTheirDownloadGaveThem) {
  auto sim = TwoUnits({"--cycles", "2", "--cycle-ms", "20"});
  ASSERT_EQ(sim->Ports().size(), 2u);
  WriteFile("image.bin", Random(256, 25));
  const Result run =
      Run(PortArgs(sim->Ports()) +
          QStringList{"chip", "24xx02", "load",         "image.bin", "set",      "CheckBoxSN",
                      "1",    "set",    "SNEdit",       "0x500",     "set",      "AddrEdit",
                      "0x10", "set",    "ProductEdit",  "board-9",   "set",      "ChkBoxNumb",
                      "1",    "set",    "SpinEditNumb", "8",         "download", "offline-monitor",
                      "2"});
  ASSERT_EQ(run.status, 0) << run.err << run.out;

  const Result read = Run({"records", "--serial", "0x500-0x50f"});
  EXPECT_EQ(read.status, 0) << read.err;
  for (const char* number : {"0x00000500", "0x00000502", "0x00000501", "0x00000503"}) {
    EXPECT_TRUE(Holds(read.out, std::string("\toff-line result\tOK\t0x06\t") + number + "\t"))
        << number << "\n"
        << read.out;
  }
  EXPECT_TRUE(read.out.ends_with("\n4 rows\nyield 24xx02: 4 OK, 0 NG, 100.0%\n")) << read.out;
}

TEST_F(CliRecords, RunsThatReachNoChipLeaveNoDatabaseBehind) {
  WriteFile("image.bin", Random(4096, 22));
  const Result r = Run({"load", "image.bin", "save", "copy.bin", "list-chips"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(LocalFileExists());

  const Result read = Run({"records"});
  EXPECT_EQ(read.status, 3);
  EXPECT_TRUE(Holds(read.err, "ProductionRecords.db: no production record here")) << read.err;
  EXPECT_FALSE(LocalFileExists()) << "reading made an empty record";
}

// SQLite would wait for ever on a FIFO in the record's place.
TEST_F(CliRecords, AFifoInPlaceOfTheLocalRecordIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo(Path(kLocal).c_str(), 0600), 0);
  const Result read = Run({"records"}, 20000);
  EXPECT_EQ(read.status, 3);
  EXPECT_TRUE(
      Holds(read.err, std::string(kLocal) + ": 不是普通文件（管道、设备或目录），不能打开！"))
      << read.err;
}

// A password typed on the command line is in the process list and the shell's history:
// refused before anything runs, and never echoed.
TEST_F(CliRecords, APasswordOnTheCommandLineIsRefusedWithoutShowingIt) {
  for (const char* where : {"postgresql://nx:Sup3rSecret@127.0.0.1/line",
                            "host=127.0.0.1 dbname=line user=nx password=Sup3rSecret"}) {
    const Result r = Run({"--records", where, "list-chips"});
    EXPECT_EQ(r.status, 2) << where;
    EXPECT_TRUE(Holds(r.err, "chmod 600 FILE")) << r.err;
    EXPECT_TRUE(Holds(r.err, "~/.pgpass")) << r.err;
    EXPECT_FALSE(Holds(r.err + r.out, "Sup3rSecret")) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("config/VarnixNX/nxprog.conf"))));
}

// The line's database is away: programming goes on, one line tells it, the rows wait in
// the local file and the run's end counts them.
TEST_F(CliRecords, AnUnreachableLineNeverStopsProgramming) {
  auto sim = TwoUnits();
  WriteFile("image.bin", Random(64 * 1024, 23));
  const Result r =
      Run(QStringList{"--records", "host=127.0.0.1 port=1 dbname=line user=nx"} +
          PortArgs(sim->Ports()) + QStringList{"chip", "W25x05xx", "load", "image.bin", "auto"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Holds(r.out, " C1: 操作成功！")) << r.out;
  EXPECT_TRUE(Holds(r.out, " C2: 操作成功！")) << r.out;
  size_t told = 0;
  for (size_t at = 0; (at = r.out.find("生产记录：无法写入", at)) != std::string::npos; ++at)
    ++told;
  EXPECT_EQ(told, 1u) << r.out;
  EXPECT_TRUE(Holds(r.out, "待传记录：2\n")) << r.out;
  EXPECT_TRUE(LocalFileExists());
}

// A line's server started by the test: the connection string, with its password, lives
// in a file only its owner can read; the choice lasts, so the next run reads the line.
TEST_F(CliRecords, ARunWritesItsRowsToTheLinesServer) {
  nxtest::PgCluster pg;
  if (!pg.Running()) GTEST_SKIP() << "no PostgreSQL server could be started: " << pg.Why();
  const std::string file = Path("line.conn");
  {
    const auto c = pg.Connection();
    std::ofstream(file) << "host=" << c.host << " port=" << c.port << " dbname=" << c.dbname
                        << " user=" << c.user << " password='" << pg.Password() << "'\n";
  }
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);

  const Result run = AutoWithOneFailure({"--records", QString::fromStdString(file)});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_FALSE(Holds(run.out, "生产记录")) << run.out;
  EXPECT_FALSE(Holds(run.out + run.err, pg.Password()));

  nx::records::RecordDb db("cli-e2e-line");
  std::string error;
  ASSERT_TRUE(db.OpenLine(pg.Connection(), error)) << error;
  QSqlQuery q(db.Database());
  ASSERT_TRUE(
      q.exec("SELECT channel, result, result_code, port FROM production_rows "
             "ORDER BY channel"));
  std::vector<std::string> rows;
  while (q.next()) {
    rows.push_back(q.value(0).toString().toStdString() + " " + q.value(1).toString().toStdString() +
                   " " + q.value(2).toString().toStdString());
    EXPECT_FALSE(q.value(3).toString().isEmpty());
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"1 OK 0", "2 NG 49"}));

  // No --records now: the kept choice reads the line, and the stored setting holds the
  // file's path, not its contents.
  const Result read = Run({"records"});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.err, "");
  EXPECT_TRUE(Holds(read.out, "\n2 rows\nyield W25x05xx: 1 OK, 1 NG, 50.0%\n")) << read.out;
  const auto conf = File("config/VarnixNX/nxprog.conf");
  const std::string kept(conf.begin(), conf.end());
  EXPECT_TRUE(Holds(kept, "line.conn")) << kept;
  EXPECT_FALSE(Holds(kept, pg.Password())) << kept;
}

}  // namespace
