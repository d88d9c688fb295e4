// Released jobs through nxcli: a job saved once runs with its lot and operator in every row,
// a job that is not exactly what was released does not open, and nothing that changes what
// is programmed runs under one.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>

#include "cli_process.h"

namespace {

using nxtest::Cli;
using nxtest::Holds;
using nxtest::Result;

// Saves a job with nxcli, makes altered copies of it, and runs them against two simulated units to
// see which open and what they leave in the records. SaveJob comes first in a test that uses job_
// or p7.nxjob: it writes the file and keeps its exact bytes in job_. Id hashes those bytes to get
// the identity nxcli should print, Rebuilt and Put turn them into variants on disk, and RunJob
// runs a file under a fixed lot and operator. A job file is one format line, one line of JSON
// header, then the project's bytes to the end.
class CliJob : public Cli {
 protected:
  // A job of a 64 KiB image for W25x05xx.
  void SaveJob(const QStringList& extra = {}) {
    WriteFile("image.bin", Random(64 * 1024, 41));
    const Result r = Run(QStringList{"chip", "W25x05xx", "load", "image.bin", "job-save",
                                     "p7.nxjob", "--product", "P7", "--quantity", "500"} +
                         extra);
    // An ASSERT here leaves only SaveJob, not the test that called it; job_ then stays empty.
    ASSERT_EQ(r.status, 0) << r.err;
    const auto bytes = File("p7.nxjob");
    job_ = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
    // The identity is the SHA-256 of the whole file in lower-case hex, so a change to the header
    // changes it as much as one to the project.
    ASSERT_TRUE(Holds(r.out, "job saved: p7.nxjob, identity " + Id(job_) + "\n")) << r.out;
  }
  static std::string Id(const QByteArray& file) {
    return QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex().toStdString();
  }
  void Put(const std::string& name, const QByteArray& bytes) {
    WriteFile(name, nxtest::Bytes(bytes.begin(), bytes.end()));
  }
  // The job with its header changed by `edit`, the project as given.
  static QByteArray Rebuilt(const QByteArray& job, const std::function<void(QJsonObject&)>& edit,
                            QByteArray project = {}) {
    // For "A\n{}\nP", first is 1 and second is 4: the header parsed below is "{}\n", whose line
    // end JSON takes as blank, and the project starts at 5.
    const qsizetype first = job.indexOf('\n');
    const qsizetype second = job.indexOf('\n', first + 1);
    // An empty project means "keep the job's own", so this helper cannot build a job with no
    // project.
    if (project.isEmpty()) project = job.mid(second + 1);
    QJsonObject head = QJsonDocument::fromJson(job.mid(first + 1, second - first)).object();
    head["project_bytes"] = static_cast<qint64>(project.size());
    head["project_sha256"] =
        QString::fromLatin1(QCryptographicHash::hash(project, QCryptographicHash::Sha256).toHex());
    // Runs after the size and sum are set, so an edit may also override those two.
    edit(head);
    // Compact JSON holds no line break, which keeps the header on one line and the project right
    // after the second '\n'.
    return job.left(first + 1) + QJsonDocument(head).toJson(QJsonDocument::Compact) + "\n" +
           project;
  }
  Result RunJob(const std::string& name, const QStringList& steps) {
    auto sim = TwoUnits();
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(sim->Ports().size(), 2u);
    return Run(PortArgs(sim->Ports()) +
               QStringList{"job-run", QString::fromStdString(name), "--lot", "WO-1187",
                           "--operator", "li"} +
               steps);
  }

  QByteArray job_;
};

TEST_F(CliJob, EveryRowOfAJobsRunNamesTheJobTheLotAndTheOperator) {
  SaveJob();
  const Result run = RunJob("p7.nxjob", {"auto"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Holds(run.out, "job " + Id(job_) + ", lot WO-1187, operator li\n")) << run.out;
  EXPECT_TRUE(Holds(run.out, "C2: 操作成功！")) << run.out;
  const Result csv = Run({"records", "--job", QString::fromStdString(Id(job_)), "--lot", "WO-1187",
                          "--csv", "rows.csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  // One auto on two channels: a row for each.
  EXPECT_EQ(csv.out, "2 rows written to rows.csv\n");
  const auto bytes = File("rows.csv");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_TRUE(Holds(text, ",p7.nxjob,")) << text;
  EXPECT_TRUE(Holds(text, "," + Id(job_) + ",WO-1187,li,")) << text;

  const Result nothing = Run({"chip", "W25x05xx", "job-save", "none.nxjob"});
  EXPECT_EQ(nothing.status, 3);
  EXPECT_TRUE(Holds(nothing.err, "nothing to release")) << nothing.err;
  EXPECT_TRUE(File("none.nxjob").empty());
}

// Each job below differs from what was released, or is past its time: refused before any
// chip is touched, naming what differs.
TEST_F(CliJob, AJobThatIsNotExactlyWhatWasReleasedDoesNotOpen) {
  SaveJob();
  // The inner search finds the end of the format line, the outer one the end of the header.
  const qsizetype project_at = job_.indexOf('\n', job_.indexOf('\n') + 1) + 1;
  QByteArray changed = job_;
  // One flipped bit keeps the length, so the header's size still matches and only its sum can
  // tell.
  changed[project_at + 300] = static_cast<char>(changed[project_at + 300] ^ 0x01);
  // The project's data changed and its header's sum made to match: its own sums differ.
  QByteArray project = job_.mid(project_at);
  project[project.size() / 2] = static_cast<char>(project[project.size() / 2] ^ 0x40);
  struct Case {
    const char* name;
    QByteArray bytes;
    std::string names;  // in the reason
  };
  // Each reason belongs to a different check: cut.nxjob is one byte short and fails on size, while
  // other.nxjob has lost both leading lines and starts with the project.
  const Case cases[] = {
      {"changed.nxjob", changed, "the project inside differs from the released one"},
      {"cut.nxjob", job_.left(job_.size() - 1), "the project inside has"},
      {"expired.nxjob",
       Rebuilt(job_, [](QJsonObject& h) { h["expires"] = "2020-01-01T00:00:00Z"; }),
       "it expired at 2020-01-01T00:00:00Z"},
      {"own-check.nxjob",
       Rebuilt(
           job_, [](QJsonObject&) {}, project),
       "project inside was refused"},
      {"newer.nxjob", "NXPROG-JOB 2\n{}\n", "is newer than this program's"},
      {"other.nxjob", job_.mid(project_at), "not a job file"},
  };
  for (const Case& c : cases) {
    Put(c.name, c.bytes);
    const Result r = RunJob(c.name, {"auto"});
    EXPECT_EQ(r.status, 3) << c.name;
    EXPECT_TRUE(Holds(r.err, c.names)) << c.name << "\n" << r.err;
    EXPECT_FALSE(Holds(r.out, "操作成功")) << c.name << "\n" << r.out;
  }
  // Asked once after all the cases, so a row left by any of them shows. The leading line break
  // keeps "10 rows" from matching.
  const Result rows = Run({"records"});
  EXPECT_TRUE(Holds(rows.out, "\n0 rows\n")) << rows.out;
}

TEST_F(CliJob, StepsThatChangeWhatIsProgrammedAreLockedUnderAJob) {
  const QStringList locked[] = {
      {"set", "EnEraseChk", "1"},
      {"load", "image.bin"},
      {"chip", "W25x05xx"},
      {"project-load", "x.qrp"},
      {"read"},
      {"erase"},
      {"job-run", "p7.nxjob", "--lot", "A", "--operator", "B"},
  };
  // No job is saved and no port is given here: status 2 is for the command line itself, unlike the
  // 3 of a job that does not open. The locked step stands after a permitted auto, so a lock that
  // looked only at the first step would not pass.
  for (const QStringList& steps : locked) {
    const Result r =
        Run(QStringList{"job-run", "p7.nxjob", "--lot", "L", "--operator", "O", "auto"} + steps);
    EXPECT_EQ(r.status, 2) << steps.join(' ').toStdString();
    EXPECT_TRUE(Holds(r.err, steps[0] == "job-run" ? "job-run: comes first" : "locked by the job"))
        << r.err;
  }
  // First both options missing, then the operator alone: a lot by itself is not enough.
  for (const QStringList& line : {QStringList{"job-run", "p7.nxjob", "auto"},
                                  QStringList{"job-run", "p7.nxjob", "--lot", "L", "auto"}}) {
    const Result r = Run(line);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(Holds(r.err, "job-run: needs --lot LOT and --operator NAME")) << r.err;
  }
}

}  // namespace
