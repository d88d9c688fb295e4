// Two stations of a line at once: two nxcli processes, each with its own two units, number
// chips of one product from the same starting number. A number goes to one chip only, and a
// station refused a number says so itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli_process.h"
#include "pg_cluster.h"
#include "records/record_db.h"

namespace {

using nxtest::Bytes;

constexpr int kChipsEach = 200;
constexpr int kAutosPerRun = 25;  // a refusal ends a run, so a station runs again
constexpr int kRunsAtMost = 80;
constexpr qint64 kRunMs = 60000;

// One station: its units, its folder, and what its own output said.
struct Station {
  std::string dir;
  std::unique_ptr<nxtest::SimProcess> sim;
  QProcess process;
  int runs = 0;
  std::set<uint32_t> took;     // numbers its chips took
  std::set<uint32_t> refused;  // numbers it was refused
  std::string failures;        // runs that failed for any other reason
  QElapsedTimer since;         // the run's start
  bool Done() const { return static_cast<int>(took.size()) >= kChipsEach; }
};

uint32_t Hex(const std::string& s) {
  return static_cast<uint32_t>(std::stoul(s, nullptr, 16));
}

class ClaimRace : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir_.path() + "/image.bin", std::ios::binary)
        .write(std::string(256, '\x5A').data(), 256);
  }
  // Both stations run until each has numbered its chips; `common` are the options before
  // the steps, `folders` the working folder of each station.
  void Race(const QStringList& common, const std::array<std::string, 2>& folders) {
    std::array<Station, 2> st;
    for (int i = 0; i < 2; ++i) {
      st[i].dir = folders[i];
      QDir().mkpath(QString::fromStdString(st[i].dir));
      st[i].sim = std::make_unique<nxtest::SimProcess>(QStringList{"--units", "2"});
      ASSERT_EQ(st[i].sim->Ports().size(), 2u);
    }
    auto start = [&](Station& s) {
      QStringList args = common;
      for (const auto& p : s.sim->Ports()) args << "--port" << QString::fromStdString(p);
      const QString image = QString::fromStdString(dir_.path() + "/image.bin");
      args += QStringList{"chip", "24xx02", "load", image, "set", "CheckBoxSN", "1"};
      args += QStringList{"set", "AddrEdit", "0x10", "set", "ChkBoxPCSN", "1"};
      // Later runs start where the record says. The first run gives the common number after
      // the product, so the stations meet whatever the timing: the later one is refused either
      // the number itself or, if the other has claimed it already, the counter set below it.
      args += QStringList{"set", "ProductEdit", "race-board"};
      if (s.runs == 0) args += QStringList{"set", "SNEdit", "0x1000"};
      for (int k = 0; k < kAutosPerRun; ++k) args << "auto";
      s.process.setProgram(nxtest::NxcliPath());
      s.process.setArguments(args);
      s.process.setWorkingDirectory(QString::fromStdString(s.dir));
      auto env = QProcessEnvironment::systemEnvironment();
      env.insert("XDG_CONFIG_HOME", QString::fromStdString(s.dir + "/config"));
      s.process.setProcessEnvironment(env);
      s.process.start();
      s.since.start();
      ++s.runs;
    };
    auto finish = [&](Station& s) {
      const std::string out = s.process.readAllStandardOutput().toStdString();
      const std::string err = s.process.readAllStandardError().toStdString();
      static const std::regex took(R"(C[12]: 序列号 0x([0-9a-f]{8})\n)");
      static const std::regex refused(
          R"(芯片[12] ：序列号 0x([0-9a-f]{8}) 已被产品 race-board 领用)"   // a chip's number
          R"(|不大于产品 race-board 已领用的最大序列号 0x([0-9a-f]{8}))");  // the counter set
      int chips = 0;
      for (std::sregex_iterator m(out.begin(), out.end(), took), e; m != e; ++m, ++chips) {
        EXPECT_TRUE(s.took.insert(Hex((*m)[1])).second) << "took twice: " << (*m)[1];
      }
      int refusals = 0;
      for (std::sregex_iterator m(err.begin(), err.end(), refused), e; m != e; ++m, ++refusals) {
        s.refused.insert(Hex((*m)[(*m)[1].matched ? 1 : 2]));
      }
      const int status = s.process.exitStatus() == QProcess::NormalExit ? s.process.exitCode() : -1;
      // A run ends well, or at a refusal it names; nothing else.
      if (status != 0 && refusals == 0)
        s.failures += "status " + std::to_string(status) + ": " + err;
      if (status == 0 && refusals > 0) s.failures += "a refusal with status 0: " + err;
      // A run that ended well numbered every chip it started: none was left out unsaid.
      if (status == 0 && chips != 2 * kAutosPerRun) {
        s.failures += std::to_string(chips) + " numbered chips in a run without a refusal";
      }
    };
    for (auto& s : st) start(s);
    for (bool running = true; running;) {
      running = false;
      for (auto& s : st) {
        if (s.process.state() == QProcess::NotRunning) continue;
        running = true;
        if (!s.process.waitForFinished(20)) {
          if (s.since.elapsed() < kRunMs) continue;
          s.process.kill();
          s.process.waitForFinished(2000);
          FAIL() << "a run of station " << s.dir << " did not end";
        }
        finish(s);
        ASSERT_EQ(s.failures, "");
        if (s.Done()) continue;
        ASSERT_LT(s.runs, kRunsAtMost) << "too many runs for " << s.took.size() << " chips";
        start(s);
      }
    }
    for (int i = 0; i < 2; ++i) {
      const Station& other = st[1 - i];
      for (uint32_t n : st[i].refused) {
        // Refused because the other station's chip has it, not one of its own.
        EXPECT_TRUE(other.took.count(n)) << "0x" << std::hex << n << " refused to station " << i
                                         << " but no chip of station " << 1 - i << " took it";
        EXPECT_FALSE(st[i].took.count(n));
      }
      for (uint32_t n : st[i].took) EXPECT_FALSE(other.took.count(n)) << "0x" << std::hex << n;
    }
    refusals_ = st[0].refused.size() + st[1].refused.size();
    ports_ = {st[0].sim->Ports(), st[1].sim->Ports()};
    took_ = {st[0].took, st[1].took};
  }
  // The record agrees: every OK row's number is on one row only, and came from the station
  // whose output named it.
  void CheckRows(QSqlDatabase db) {
    QSqlQuery q(db);
    ASSERT_TRUE(
        q.exec("SELECT serial_number, port FROM production_rows WHERE result = 'OK' AND "
               "operation = 'auto' ORDER BY serial_number"));
    std::map<uint32_t, int> seen;
    std::array<std::set<uint32_t>, 2> by_station;
    while (q.next()) {
      const auto n = static_cast<uint32_t>(q.value(0).toLongLong());
      ++seen[n];
      const std::string port = q.value(1).toString().toStdString();
      for (int i = 0; i < 2; ++i) {
        for (const auto& p : ports_[i]) {
          if (p == port) by_station[i].insert(n);
        }
      }
    }
    for (const auto& [n, rows] : seen) EXPECT_EQ(rows, 1) << "0x" << std::hex << n;
    // Each claim is a chip that took its number; a refused claim left nothing behind.
    ASSERT_TRUE(q.exec("SELECT serial_number, state FROM serial_claims"));
    size_t claims = 0;
    while (q.next()) {
      ++claims;
      const auto n = static_cast<uint32_t>(q.value(0).toLongLong());
      EXPECT_EQ(q.value(1).toString(), "ok") << "0x" << std::hex << n;
      EXPECT_TRUE(took_[0].count(n) + took_[1].count(n) == 1) << "0x" << std::hex << n;
    }
    EXPECT_EQ(claims, seen.size());
    EXPECT_EQ(by_station[0], took_[0]);
    EXPECT_EQ(by_station[1], took_[1]);
    EXPECT_GE(took_[0].size() + took_[1].size(), 2u * kChipsEach);
  }

  nxtest::TempDir dir_;
  size_t refusals_ = 0;
  std::array<std::vector<std::string>, 2> ports_;
  std::array<std::set<uint32_t>, 2> took_;
};

TEST_F(ClaimRace, TwoStationsOnOneLineServerNeverShareANumber) {
  nxtest::PgCluster pg;
  if (!pg.Running()) GTEST_SKIP() << "no PostgreSQL server could be started: " << pg.Why();
  const std::string conn = dir_.path() + "/line.conn";
  {
    const auto c = pg.Connection();
    std::ofstream(conn) << "host=" << c.host << " port=" << c.port << " dbname=" << c.dbname
                        << " user=" << c.user << " password='" << pg.Password() << "'\n";
  }
  ASSERT_EQ(::chmod(conn.c_str(), 0600), 0);
  Race({"--records", QString::fromStdString(conn)}, {dir_.path() + "/a", dir_.path() + "/b"});
  if (HasFatalFailure()) return;
  EXPECT_GT(refusals_, 0u) << "the stations never met on a number";
  nx::records::RecordDb db("claim-race-line");
  std::string error;
  ASSERT_TRUE(db.OpenLine(pg.Connection(), error)) << error;
  CheckRows(db.Database());
}

TEST_F(ClaimRace, TwoStationsOnOneFileNeverShareANumber) {
  Race({}, {dir_.path(), dir_.path()});
  if (HasFatalFailure()) return;
  EXPECT_GT(refusals_, 0u) << "the stations never met on a number";
  nx::records::RecordDb db("claim-race-file");
  std::string error;
  ASSERT_TRUE(db.OpenLocal(QString::fromStdString(dir_.path() + "/ProductionRecords.db"), error))
      << error;
  CheckRows(db.Database());
}

}  // namespace
