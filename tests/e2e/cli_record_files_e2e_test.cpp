// The production record's files belong to the record alone: no step of nxcli writes over
// them under any of their names, whether the record has been opened yet or not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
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
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out;
    EXPECT_TRUE(Holds(r.err, "the production record")) << c.name << "\n" << r.err;
    EXPECT_EQ(File(kRecord), before) << c.name;
    if (c.side_file) EXPECT_FALSE(Exists(c.side_file)) << c.name;
  }
}

// Before any run made it, the record's name is already its own: a save never makes a
// record that is an image.
TEST_F(CliRecordFiles, TheRecordsNameIsKeptBeforeTheRecordExists) {
  const Result r = Run({"load", "image.bin", "save", kRecord});
  EXPECT_EQ(r.status, 1) << r.out;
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

}  // namespace
