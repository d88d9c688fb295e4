// Serial numbers claimed in the production record: each number of a product goes to one
// chip, on a station's file and on a line's PostgreSQL database alike.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <algorithm>
#include <memory>

#include "app/claimed_serials.h"
#include "app/commands.h"
#include "pg_cluster.h"
#include "records/claim_store.h"
#include "records/record_db.h"
#include "records/serial_ledger.h"
#include "writer_fixture.h"

namespace nxtest {
namespace {

using nx::records::ClaimStore;
using nx::records::RecordDb;
using Result = nx::seams::ClaimAnswer::Result;

enum class Db { Sqlite, Postgres };

class Claims : public ::testing::TestWithParam<Db> {
 protected:
  void SetUp() override {
    if (GetParam() == Db::Postgres) {
      pg = std::make_unique<PgCluster>();
      if (!pg->Running()) GTEST_SKIP() << "no PostgreSQL server could be started: " << pg->Why();
    }
  }
  nx::records::RecordTarget Target() const {
    nx::records::RecordTarget t;
    t.local_path = dir.path() + "/ProductionRecords.db";
    if (pg) t.line = pg->Connection();
    return t;
  }
  // A station: the core on two units, its rows and claims in the database.
  std::unique_ptr<WriterRig> Station(const std::string& name) {
    nx::records::WriterOptions o;
    o.target = Target();
    auto w = std::make_unique<WriterRig>(o);
    stores.push_back(std::make_unique<ClaimStore>(Target()));
    auto& s = w->rig.s;
    s.Rec.Claims = stores.back().get();
    s.Rec.Station = name;
    s.Ctl.CheckBoxSN.Checked = true;
    s.Ctl.ChkBoxPCSN.Checked = true;
    s.Ctl.SNEdit.Text = "0x00000100";
    return w;
  }
  // "number station channel state" per claim, by number.
  void Open(RecordDb& db) {
    ClaimStore probe(Target());
    (void)probe.Highest("x");  // opens it with the schema
    std::string error;
    const bool open = pg ? db.OpenLine(pg->Connection(), error)
                         : db.OpenLocal(QString::fromStdString(Target().local_path), error);
    EXPECT_TRUE(open) << error;
  }
  std::vector<std::string> Claimed() {
    RecordDb db("claims-reader");
    Open(db);
    QSqlQuery q(db.Database());
    EXPECT_TRUE(
        q.exec("SELECT serial_number, station, channel, state, product FROM serial_claims "
               "ORDER BY serial_number"));
    std::vector<std::string> out;
    while (q.next()) {
      out.push_back(QString("%1 %2 %3 %4 %5")
                        .arg(q.value(0).toLongLong(), 0, 16)
                        .arg(q.value(1).toString())
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toString(), q.value(4).toString())
                        .toStdString());
    }
    return out;
  }

  TempDir dir;
  std::unique_ptr<PgCluster> pg;
  std::vector<std::unique_ptr<ClaimStore>> stores;
};

bool HasLine(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST_P(Claims, ANumberGoesToOneClaimAndTheRefusalNamesWhereItWent) {
  ClaimStore a(Target()), b(Target());
  nx::seams::ClaimRequest r;
  r.Product = "board-7";
  r.First = 0x40;
  r.Station = "st-a";
  r.Channel = 2;
  r.TimeUtc = "2026-01-02T03:04:05.000Z";
  ASSERT_EQ(a.Claim(r).Outcome, Result::Claimed);
  r.Station = "st-b";
  const auto again = b.Claim(r);
  ASSERT_EQ(again.Outcome, Result::Taken) << again.Error;
  EXPECT_EQ(again.Taken.Number, 0x40u);
  EXPECT_EQ(again.Taken.Station, "st-a");
  EXPECT_EQ(again.Taken.Channel, 2);
  EXPECT_EQ(again.Taken.TimeUtc, "2026-01-02T03:04:05.000Z");
  // The same number of another product is its own.
  r.Product = "board-8";
  EXPECT_EQ(b.Claim(r).Outcome, Result::Claimed);
  // A range that reaches a taken number takes none of its numbers.
  r.Product = "board-7";
  r.First = 0x3E;
  r.Count = 3;
  EXPECT_EQ(b.Claim(r).Outcome, Result::Taken);
  const auto highest = b.Highest("board-7");
  ASSERT_TRUE(highest.Ok) << highest.Error;
  ASSERT_TRUE(highest.Highest);
  EXPECT_EQ(highest.Highest->Number, 0x40u);
}

TEST_P(Claims, EachChipClaimsItsNumberAndAFailedChipBurnsIt) {
  auto w = Station("st-1");
  w->Auto(true);  // channel 2 fails
  EXPECT_EQ(Claimed(), (std::vector<std::string>{"100 st-1 1 ok image.bin@0x0000FFF0",
                                                 "101 st-1 2 ng image.bin@0x0000FFF0"}));
  // Past both: the burnt number is never handed out again.
  EXPECT_EQ(w->rig.s.Ctl.SNEdit.Text, "0x00000102");
  // The result lines stay as they were; the number follows on a line of its own.
  const auto ch1 = w->rig.ChannelLines(0);
  ASSERT_GE(ch1.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(ch1.end() - 2, ch1.end()),
            (std::vector<std::string>{"操作成功！", "序列号 0x00000100"}));
  const auto ch2 = w->rig.ChannelLines(1);
  const auto failed = std::find(ch2.begin(), ch2.end(), "操作失败！");
  ASSERT_NE(failed, ch2.end());
  ASSERT_NE(failed + 1, ch2.end());
  EXPECT_EQ(failed[1], "序列号 0x00000101 已作废");
}

// The line's server stops while the chips are at work: their claims are settled when their
// rows reach it, not left open for good.
TEST_P(Claims, ClaimsSettleWhenTheirRowsArriveAfterAnOutage) {
  if (!pg) GTEST_SKIP() << "a station's own file settles a claim with its row's insert";
  auto w = Station("st-1");
  nx::app::SpdBtnAutoPClick(w->rig.s);  // both numbers claimed, both chips at work
  ASSERT_TRUE(pg->Stop()) << pg->Why();
  w->rig.Run();
  EXPECT_EQ(w->rig.ChannelLines(0).back(), "序列号 0x00000100");
  EXPECT_EQ(w->rig.ChannelLines(1).back(), "序列号 0x00000101");
  int untold = 0;  // the chips' ends could not settle their claims themselves
  for (const auto& l : w->rig.s.Log.Lines()) untold += l.find("暂未写入领用记录") != l.npos;
  EXPECT_EQ(untold, 2);
  ASSERT_TRUE(pg->Start()) << pg->Why();
  ASSERT_TRUE(w->writer->WaitIdle(20000)) << w->Messages().join("\n").toStdString();
  EXPECT_EQ(Claimed(), (std::vector<std::string>{"100 st-1 1 ok image.bin@0x0000FFF0",
                                                 "101 st-1 2 ok image.bin@0x0000FFF0"}));
}

TEST_P(Claims, ANumberClaimedElsewhereKeepsItsChannelOutAndTheOtherGoesOn) {
  auto w = Station("st-1");
  w->Auto(false);
  // Another station of the line takes channel 1's next number meanwhile.
  ClaimStore other(Target());
  nx::seams::ClaimRequest r;
  r.Product = "image.bin@0x0000FFF0";
  r.First = 0x102;
  r.Station = "st-2";
  r.Channel = 1;
  r.TimeUtc = "2026-01-02T03:04:05.000Z";
  ASSERT_EQ(other.Claim(r).Outcome, Result::Claimed);
  w->Auto(false);
  const auto lines = w->rig.Lines();
  EXPECT_TRUE(HasLine(lines,
                      "序列号 0x00000102 已被产品 image.bin@0x0000FFF0 领用（st-2 芯片1，"
                      "2026-01-02T03:04:05.000Z UTC），本通道不启动。请把序列号初值改为 "
                      "0x00000104 或更大。"));
  EXPECT_EQ(w->rig.ChannelLines(1).back(), "序列号 0x00000103");
  EXPECT_EQ(w->rig.s.Ctl.SNEdit.Text, "0x00000104");
  EXPECT_EQ(Claimed().size(), 4u);
}

// The refusal proposes a number past every claim of the product, however far above the
// refused one the highest lies.
TEST_P(Claims, ARefusalProposesANumberPastTheHighestClaimEvenFarAbove) {
  auto w = Station("st-1");
  w->Auto(false);
  ClaimStore other(Target());
  nx::seams::ClaimRequest r;
  r.Product = "image.bin@0x0000FFF0";
  r.Station = "st-2";
  r.Channel = 1;
  r.TimeUtc = "2026-01-02T03:04:05.000Z";
  for (const uint32_t taken : {0x102u, 0x103u, 0x104u, 0x90000000u}) {
    r.First = taken;
    ASSERT_EQ(other.Claim(r).Outcome, Result::Claimed);
  }
  w->Auto(false);
  const auto lines = w->rig.Lines();
  EXPECT_TRUE(HasLine(lines, "请把序列号初值改为 0x90000001 或更大。"));
  EXPECT_FALSE(HasLine(lines, "请把序列号初值改为 0x00000103 或更大。"));
  EXPECT_EQ(w->rig.s.Ctl.SNEdit.Text, "0x90000001");
}

TEST_P(Claims, ARestartedStationGoesPastTheHighestClaimAndSaysWhereItComesFrom) {
  {
    auto w = Station("st-1");
    w->Auto(false);
  }
  auto w = Station("st-1");  // a new run, its box at the project's 0x100
  nx::app::FollowClaimedCounter(w->rig.s);
  EXPECT_EQ(w->rig.s.Ctl.SNEdit.Text, "0x00000102");
  EXPECT_TRUE(HasLine(w->rig.Lines(), "产品 image.bin@0x0000FFF0 已领用的最大序列号为 0x00000101"));
  // Typed at or below it: refused, and the box goes past it.
  w->rig.s.Ctl.SNEdit.Text = "0x00000101";
  nx::app::SNEditExit(w->rig.s);
  EXPECT_EQ(w->rig.s.Ctl.SNEdit.Text, "0x00000102");
  EXPECT_TRUE(HasLine(w->rig.Lines(),
                      "序列号初值 0x00000101 不大于产品 image.bin@0x0000FFF0 "
                      "已领用的最大序列号 0x00000101"));
  w->rig.s.Ctl.SNEdit.Text = "0x00000200";
  nx::app::SNEditExit(w->rig.s);
  EXPECT_EQ(w->rig.s.Ctl.SNEdit.Text, "0x00000200");
}

TEST_P(Claims, ADownloadWithACountLimitClaimsEveryNumberTheUnitsWillUse) {
  auto w = Station("st-1");
  auto& s = w->rig.s;
  s.Ctl.ChkBoxNumb.Checked = true;
  s.Ctl.SpinEditNumb.Value = 3;
  nx::app::SpdBtnDownLoadClick(s);
  w->rig.Run();
  // Unit 1 from 0x100, unit 2 from 0x101, each two apart (two units found).
  const auto claims = Claimed();
  ASSERT_EQ(claims.size(), 6u);
  EXPECT_EQ(claims.front(), "100 st-1 1 offline image.bin@0x0000FFF0");
  EXPECT_EQ(claims[1], "101 st-1 2 offline image.bin@0x0000FFF0");
  EXPECT_EQ(claims.back(), "105 st-1 2 offline image.bin@0x0000FFF0");
  EXPECT_EQ(s.Ctl.SNEdit.Text, "0x00000106");
}

TEST_P(Claims, ADownloadWithoutALimitClaimsTheFirstNumbersAndWarns) {
  auto w = Station("st-1");
  nx::app::SpdBtnDownLoadClick(w->rig.s);
  w->rig.Run();
  EXPECT_EQ(Claimed().size(), 2u);
  EXPECT_TRUE(HasLine(w->rig.Lines(), "之后的序列号由编程器自行递增"));
}

// The ledger of a product: chips that ended settle their numbers, a hole between claims is
// a gap, and an old claim that no row names is unsettled while a fresh one is not yet.
TEST_P(Claims, TheLedgerShowsEachNumbersStateTheGapsAndTheUnsettledClaims) {
  auto w = Station("st-1");
  w->Auto(true);  // 0x100 ok, 0x101 burnt
  ClaimStore other(Target());
  nx::seams::ClaimRequest r;
  r.Product = "image.bin@0x0000FFF0";
  r.Station = "st-2";
  r.Channel = 2;
  struct Claim {
    uint32_t number;
    const char* time;
  };
  // 0x105: claimed long ago, its chip never told; 0x106: claimed a moment ago.
  const std::string now = nx::records::UtcMinutesAgo(0).toStdString();
  for (const Claim c : {Claim{0x105, "2026-01-02T03:04:05.000Z"}, Claim{0x106, now.c_str()}}) {
    r.First = c.number;
    r.TimeUtc = c.time;
    ASSERT_EQ(other.Claim(r).Outcome, Result::Claimed);
  }
  // A unit's range, three apart from 0x10A.
  r.First = 0x10A;
  r.Step = 3;
  r.Count = 2;
  r.State = nx::seams::kClaimOffline;
  ASSERT_EQ(other.Claim(r).Outcome, Result::Claimed);

  RecordDb db("ledger-reader");
  Open(db);
  nx::records::Ledger l;
  QString error;
  ASSERT_TRUE(nx::records::ReadLedger(db.Database(), "image.bin@0x0000FFF0",
                                      nx::records::UtcMinutesAgo(30), l, error))
      << error.toStdString();
  std::vector<std::string> entries;
  for (const auto& e : l.Entries) {
    entries.push_back(QString("%1 %2 %3 %4%5")
                          .arg(e.Number, 0, 16)
                          .arg(e.State, e.Station)
                          .arg(e.Channel)
                          .arg(e.Unsettled ? " unsettled" : "")
                          .toStdString());
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"100 ok st-1 1", "101 ng st-1 2",
                                               "105 claimed st-2 2 unsettled", "106 claimed st-2 2",
                                               "10a offline st-2 2", "10d offline st-2 2"}));
  EXPECT_EQ(l.Step, 1u);
  std::vector<std::string> gaps;
  for (const auto& g : l.Gaps) {
    gaps.push_back(
        QString("%1-%2 %3").arg(g.First, 0, 16).arg(g.Last, 0, 16).arg(g.Count).toStdString());
  }
  EXPECT_EQ(gaps, (std::vector<std::string>{"102-104 3", "107-109 3", "10b-10c 2"}));
  EXPECT_EQ(l.Ok, 1);
  EXPECT_EQ(l.Ng, 1);
  EXPECT_EQ(l.Claimed, 2);
  EXPECT_EQ(l.Offline, 2);
  EXPECT_EQ(l.Unsettled, 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, Claims, ::testing::Values(Db::Sqlite, Db::Postgres),
                         [](const auto& p) {
                           return p.param == Db::Sqlite ? "Sqlite" : "Postgres";
                         });

TEST(ClaimsUnreachable, ADatabaseThatCannotBeReachedRefusesTheChip) {
  TempDir dir;
  nx::records::WriterOptions o;
  o.target.local_path = dir.path() + "/ProductionRecords.db";
  WriterRig w(o);
  nx::records::RecordTarget t;
  t.local_path = dir.path() + "/no-such-folder/ProductionRecords.db";
  ClaimStore store(t);
  auto& s = w.rig.s;
  s.Rec.Claims = &store;
  s.Ctl.CheckBoxSN.Checked = true;
  s.Ctl.ChkBoxPCSN.Checked = true;
  w.Auto(false);
  EXPECT_FALSE(w.rig.Busy(0));
  EXPECT_TRUE(HasLine(w.rig.Lines(), "无法在生产记录中领用"));
  EXPECT_FALSE(HasLine(w.rig.Lines(), "操作成功"));
}

TEST(ClaimsSchema, AVersionOneFileIsUpgradedWithItsRowsIntact) {
  TempDir dir;
  const std::string path = dir.path() + "/ProductionRecords.db";
  {
    nx::records::WriterOptions o;
    o.target.local_path = path;
    WriterRig w(o);
    w.Auto(true);
    ASSERT_TRUE(w.writer->WaitIdle(10000));
  }
  {
    // Back to the file as version 1 left it.
    RecordDb db("claims-downgrade");
    std::string error;
    ASSERT_TRUE(db.OpenLocal(QString::fromStdString(path), error)) << error;
    QSqlQuery q(db.Database());
    ASSERT_TRUE(q.exec("DROP TABLE serial_claims"));
    ASSERT_TRUE(q.exec("UPDATE nx_schema SET version = 1"));
  }
  RecordDb db("claims-upgrade");
  std::string error;
  ASSERT_TRUE(db.OpenLocal(QString::fromStdString(path), error)) << error;
  QSqlQuery q(db.Database());
  ASSERT_TRUE(q.exec("SELECT version FROM nx_schema") && q.next());
  EXPECT_EQ(q.value(0).toInt(), nx::records::kSchemaVersion);
  ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM production_rows") && q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);
  EXPECT_TRUE(q.exec("SELECT COUNT(*) FROM serial_claims"));
}

}  // namespace
}  // namespace nxtest
