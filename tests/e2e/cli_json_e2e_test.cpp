// nxcli --json as a test executive reads it: every line of standard output an event that the
// schema in the repository accepts, and the run followed from the events alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "fast_timers.h"

namespace {

using nxtest::Cli;
using nxtest::Holds;
using nxtest::Result;

class CliJson : public Cli {
 protected:
  // The stream's events; a line that is not a JSON object fails the test.
  std::vector<QJsonObject> Events(const std::string& out) {
    std::vector<QJsonObject> events;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      QJsonParseError error;
      const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
      EXPECT_TRUE(doc.isObject()) << "not an event: " << line;
      events.push_back(doc.object());
    }
    return events;
  }
  // Every line against docs/nxcli-events.schema.json.
  void ExpectSchemaHolds(const std::string& out) {
    std::ofstream(Path("events.jsonl")) << out;
    QProcess check;
    check.start("python3", {NX_SOURCE_DIR "/tests/e2e/validate_events.py",
                            NX_SOURCE_DIR "/docs/nxcli-events.schema.json",
                            QString::fromStdString(Path("events.jsonl"))});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
  }
  static std::vector<QJsonObject> Of(const std::vector<QJsonObject>& events, const char* kind) {
    std::vector<QJsonObject> out;
    for (const auto& e : events) {
      if (e["event"].toString() == kind) out.push_back(e);
    }
    return out;
  }
};

// Two channels, the second unit failing every chip: a harness learns which programmers
// answered, what ran, how far each channel got, which chip failed and why, where its row
// is, and the status, without reading a line meant for people.
TEST_F(CliJson, AnAutoWithOneFailingChannelIsFollowedFromTheEvents) {
  nxtest::FastTimers fast;
  auto sim = TwoUnits({"--fault-unit", "2", "--ng-rate", "1"});
  ASSERT_EQ(sim->Ports().size(), 2u);
  WriteFile("image.bin", Random(256 * 1024, 36));
  const Result r =
      Run(PortArgs(sim->Ports()) + QStringList{"--records", "local", "--json", "chip", "W25x20xx",
                                               "load", "image.bin", "auto"});
  EXPECT_EQ(r.status, 1) << r.err;
  ExpectSchemaHolds(r.out);
  EXPECT_TRUE(Holds(r.err, " C1: 操作成功！")) << "the log goes to standard error: " << r.err;

  const auto events = Events(r.out);
  ASSERT_FALSE(events.empty());
  const auto found = Of(events, "programmer");
  ASSERT_EQ(found.size(), 2u);
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(found[n]["channel"].toInt(), n + 1);
    EXPECT_EQ(found[n]["port"].toString().toStdString(), sim->Ports()[n]);
    EXPECT_FALSE(found[n]["firmware"].toString().isEmpty());
  }
  const auto steps = Of(events, "step");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0]["arguments"].toArray()[0].toString(), "W25x20xx");
  EXPECT_EQ(steps[2]["step"].toString(), "auto");
  EXPECT_EQ(steps[2]["index"].toInt(), 2);
  EXPECT_FALSE(Of(events, "progress").empty());

  const auto results = Of(events, "result");
  ASSERT_EQ(results.size(), 2u);
  const QJsonObject& good = results[0]["channel"].toInt() == 1 ? results[0] : results[1];
  const QJsonObject& bad = results[0]["channel"].toInt() == 1 ? results[1] : results[0];
  EXPECT_EQ(good["outcome"].toString(), "OK");
  EXPECT_EQ(good["operation"].toString(), "auto");
  EXPECT_EQ(bad["outcome"].toString(), "NG");
  EXPECT_EQ(bad["code"].toInt(), 0x34);
  EXPECT_FALSE(bad["message"].toString().isEmpty());
  EXPECT_EQ(good["data_sum"], bad["data_sum"]);

  const auto failures = Of(events, "failure");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0]["message"].toString().contains("channel 2 failed"));
  EXPECT_EQ(events.back()["event"].toString(), "end");
  EXPECT_EQ(events.back()["status"].toInt(), r.status);

  // Each result names its row in the production record.
  const Result csv = Run({"records", "--csv", "rows.csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto rows = File("rows.csv");
  const std::string table(rows.begin(), rows.end());
  for (const auto& e : results) {
    const std::string uid = e["row_uid"].toString().toStdString();
    EXPECT_FALSE(uid.empty());
    EXPECT_TRUE(Holds(table, uid)) << uid << " not in\n" << table;
  }
}

// A run refused before any chip says so as a refusal of its kind, tells no result, and
// ends as it exits.
TEST_F(CliJson, ARunRefusedBeforeAnyChipIsARefusalOfItsKind) {
  struct Case {
    const char* kind;
    QStringList sim;
    QString records;
    bool record_is_a_folder;
  };
  const Case cases[] = {
      {"missing unit", {"--fault-unit", "2", "--silent-from", "0"}, "none", false},
      {"record", {}, "local", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    QDir(QString::fromStdString(Path("ProductionRecords.db"))).removeRecursively();
    if (c.record_is_a_folder) {
      ASSERT_TRUE(QDir(QString::fromStdString(dir_.path())).mkdir("ProductionRecords.db"));
    }
    auto sim = TwoUnits(c.sim);
    ASSERT_EQ(sim->Ports().size(), 2u);
    WriteFile("image.bin", Random(64 * 1024, 37));
    const Result r =
        Run(PortArgs(sim->Ports()) + QStringList{"--records", c.records, "--json", "chip",
                                                 "W25x05xx", "load", "image.bin", "auto"});
    EXPECT_EQ(r.status, 3);  // the station could not work
    ExpectSchemaHolds(r.out);
    const auto events = Events(r.out);
    const auto refusals = Of(events, "refusal");
    ASSERT_EQ(refusals.size(), 1u) << r.out;
    EXPECT_EQ(refusals[0]["kind"].toString().toStdString(), c.kind);
    EXPECT_TRUE(Of(events, "result").empty());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["event"].toString(), "end");
    EXPECT_EQ(events.back()["status"].toInt(), 3);
  }
}

// A released job changed after its release is refused as a job, before any step of it runs.
TEST_F(CliJson, AJobChangedAfterItsReleaseIsARefusalOfTheJob) {
  auto sim = TwoUnits({});
  ASSERT_EQ(sim->Ports().size(), 2u);
  WriteFile("image.bin", Random(64 * 1024, 43));
  const Result saved =
      Run({"chip", "W25x05xx", "load", "image.bin", "job-save", "p7.nxjob", "--product", "P7"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  auto job = File("p7.nxjob");
  ASSERT_GT(job.size(), 4096u);
  job[job.size() - 100] ^= 0x01;  // a byte of the project's data
  WriteFile("p7.nxjob", job);
  const Result r =
      Run(PortArgs(sim->Ports()) + QStringList{"--records", "none", "--json", "job-run", "p7.nxjob",
                                               "--lot", "WO-1", "--operator", "li", "auto"});
  EXPECT_EQ(r.status, 3) << r.err;
  ExpectSchemaHolds(r.out);
  const auto events = Events(r.out);
  const auto refusals = Of(events, "refusal");
  ASSERT_EQ(refusals.size(), 1u) << r.out;
  EXPECT_EQ(refusals[0]["kind"].toString(), "job");
  EXPECT_TRUE(Of(events, "result").empty());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["status"].toInt(), 3);
}

// Standard output under --json holds events only, for every kind of run, listings too.
TEST_F(CliJson, StandardOutputHoldsEventsOnly) {
  const Result r = Run({"--json", "list-chips"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "{\"v\":1,\"event\":\"end\",\"status\":0}\n");
  EXPECT_TRUE(Holds(r.err, "W25x20xx")) << "the listing goes to standard error";
}

}  // namespace
