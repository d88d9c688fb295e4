// The production record's files belong to the record alone: no step of nxcli writes over
// them under any of their names, whether the record has been opened yet or not; and a run
// whose record takes no rows touches no chip.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <string>

#include "cli_process.h"
#include "records/record_db.h"

namespace {

using nxtest::Cli;
using nxtest::Holds;
using nxtest::Result;

constexpr const char* kRecord = "ProductionRecords.db";

class CliRecordFiles : public Cli {
 protected:
  void SetUp() override {
    WriteFile("image.bin", Random(4096, 31));
    ASSERT_TRUE(QDir(QString::fromStdString(dir_.path())).mkdir("sub"));
  }
  // A record a run left behind, closed cleanly: it has no side files now.
  void MakeRecord() {
    nx::records::RecordDb db("record-files-e2e");
    std::string error;
    ASSERT_TRUE(db.OpenLocal(QString::fromStdString(Path(kRecord)), error)) << error;
  }
  bool Exists(const std::string& name) { return QFile::exists(QString::fromStdString(Path(name))); }
};

TEST_F(CliRecordFiles, ASaveUnderAnyNameOfTheRecordIsRefusedAndChangesNothing) {
  MakeRecord();
  ASSERT_EQ(symlink(Path(kRecord).c_str(), Path("link.db").c_str()), 0);
  ASSERT_EQ(link(Path(kRecord).c_str(), Path("hard.db").c_str()), 0);
  const auto before = File(kRecord);
  struct Case {
    const char* name;
    const char* side_file;  // a side file the save must not make
  };
  const Case cases[] = {
      {"ProductionRecords.db", nullptr},
      {"sub/../ProductionRecords.db", nullptr},
      {"link.db", nullptr},
      {"hard.db", nullptr},
      {"ProductionRecords.db-wal", "ProductionRecords.db-wal"},
      {"ProductionRecords.db-shm", "ProductionRecords.db-shm"},
      {"ProductionRecords.db-journal", "ProductionRecords.db-journal"},
      {"sub/../ProductionRecords.db-spool", "ProductionRecords.db-spool"},
  };
  for (const auto& c : cases) {
    const Result r = Run({"load", "image.bin", "save", c.name});
    EXPECT_EQ(r.status, 3) << c.name << "\n" << r.out;
    EXPECT_TRUE(Holds(r.err, "the production record")) << c.name << "\n" << r.err;
    EXPECT_EQ(File(kRecord), before) << c.name;
    if (c.side_file) EXPECT_FALSE(Exists(c.side_file)) << c.name;
  }
}

// Before any run made it, the record's name is already its own: a save never makes a
// record that is an image.
TEST_F(CliRecordFiles, TheRecordsNameIsKeptBeforeTheRecordExists) {
  const Result r = Run({"load", "image.bin", "save", kRecord});
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_TRUE(Holds(r.err, "the production record")) << r.err;
  EXPECT_FALSE(Exists(kRecord));
}

TEST_F(CliRecordFiles, ALogFileNamedAsTheRecordLeavesTheRecordWhole) {
  MakeRecord();
  const auto before = File(kRecord);
  for (const char* name : {"ProductionRecords.db", "ProductionRecords.db-wal"}) {
    const Result r = Run({"set", "RadioGrpCreat", "客户指定Log文件", "set", "RadioGrpMod",
                          "覆盖原文件", "set", "EditLogName", name, "load", "image.bin"});
    EXPECT_NE(r.status, 0) << name << "\n" << r.out << r.err;
    EXPECT_EQ(File(kRecord), before) << name;
  }
  EXPECT_FALSE(Exists("ProductionRecords.db-wal"));
}

class CliRecordRefusal : public Cli {
 protected:
  Result Auto(const QStringList& options = {}) {
    auto sim = TwoUnits();
    EXPECT_EQ(sim->Ports().size(), 2u);
    WriteFile("image.bin", Random(64 * 1024, 32));
    return Run(options + PortArgs(sim->Ports()) +
               QStringList{"chip", "W25x05xx", "load", "image.bin", "auto"});
  }
  void MakeRecord() {
    nx::records::RecordDb db("record-refusal-e2e");
    std::string error;
    ASSERT_TRUE(db.OpenLocal(QString::fromStdString(Path(kRecord)), error)) << error;
  }

 public:
  // The record's faults, each as a station meets it.
  void NotADatabase() { WriteFile(kRecord, {'j', 'u', 'n', 'k'}); }
  void AFolder() { ASSERT_TRUE(QDir(QString::fromStdString(dir_.path())).mkdir(kRecord)); }
  void ReadOnly() {
    MakeRecord();
    ASSERT_EQ(::chmod(Path(kRecord).c_str(), 0444), 0);
    plain_user_ = true;
  }
  void OnAFullDisk() {
    MakeRecord();
    file_size_limit_ = 0;
  }
  void AnotherSchema() {
    auto db = QSqlDatabase::addDatabase("QSQLITE", "other-schema-e2e");
    db.setDatabaseName(QString::fromStdString(Path(kRecord)));
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(QSqlQuery(db).exec("CREATE TABLE production_rows (part TEXT, made TEXT)"));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-schema-e2e");
  }
};

// Each way a station's record fails: the run ends with status 3 before a chip starts, the
// reason on standard error, and the record is left as it was.
struct BrokenRecord {
  const char* name;
  void (CliRecordRefusal::*make)();
};

class CliBrokenRecord : public CliRecordRefusal,
                        public ::testing::WithParamInterface<BrokenRecord> {};

TEST_P(CliBrokenRecord, KeepsEveryChipUntouched) {
  (this->*GetParam().make)();
  const bool file = QFileInfo(QString::fromStdString(Path(kRecord))).isFile();
  const auto before = file ? File(kRecord) : nxtest::Bytes{};
  const Result r = Auto();
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_TRUE(Holds(r.err, "生产记录无法写入")) << r.err;
  EXPECT_TRUE(Holds(r.out, "无法写入")) << r.out;
  EXPECT_FALSE(Holds(r.out, "启动自动编程")) << r.out;
  EXPECT_FALSE(Holds(r.out, "操作成功")) << r.out;
  if (file) EXPECT_EQ(File(kRecord), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBrokenRecord,
    ::testing::Values(BrokenRecord{"NotADatabase", &CliRecordRefusal::NotADatabase},
                      BrokenRecord{"AFolder", &CliRecordRefusal::AFolder},
                      BrokenRecord{"AnotherSchema", &CliRecordRefusal::AnotherSchema},
                      BrokenRecord{"ReadOnly", &CliRecordRefusal::ReadOnly},
                      BrokenRecord{"OnAFullDisk", &CliRecordRefusal::OnAFullDisk}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk fills after the start: the chips that were at work end, the next Auto starts
// no chip, and rows that no file could take fail the run, counted on standard error.
TEST_F(CliRecordRefusal, ADiskThatFillsMidRunStopsTheNextChipAndTellsLostRows) {
  MakeRecord();
  file_size_limit_ = 40 * 1024;  // room for SQLite's shared memory, not for a row
  auto sim = TwoUnits();
  WriteFile("image.bin", Random(64 * 1024, 33));
  const Result r = Run(PortArgs(sim->Ports()) +
                       QStringList{"chip", "W25x05xx", "load", "image.bin", "auto", "auto"});
  EXPECT_EQ(r.status, 3) << r.out;
  int started = 0;
  for (size_t at = 0; (at = r.out.find("启动自动编程", at)) != std::string::npos; ++at) ++started;
  EXPECT_EQ(started, 2) << r.out;  // the first Auto's two chips only
  EXPECT_TRUE(Holds(r.err, "生产记录无法写入")) << r.err;
  EXPECT_TRUE(Holds(r.err, "生产记录：2 条记录未能写入任何文件")) << r.err;
}

// Running without a record is said on the command line, and the log says so at start.
TEST_F(CliRecordRefusal, NoRecordIsAChoiceThatTheLogNames) {
  WriteFile(kRecord, {'j', 'u', 'n', 'k'});
  const Result r = Auto({"--records", "none"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Holds(r.out, "已选择不保存生产记录")) << r.out;
  EXPECT_TRUE(Holds(r.out, " C1: 操作成功！")) << r.out;
  EXPECT_EQ(File(kRecord), (nxtest::Bytes{'j', 'u', 'n', 'k'}));
}

}  // namespace
