// Serial numbers claimed through the window on two nxsim units: the product typed is the
// one the chips' numbers are claimed for, and a number another station claimed meanwhile
// keeps its channel out while the other channel programs its chip.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <string>
#include <vector>

#include "production_fixture.h"
#include "records/claim_store.h"
#include "records/record_db.h"
#include "support/chains.h"

namespace {

using nxtest::Bytes;
using nxtest::Production;

TEST_F(Production, ANumberClaimedElsewhereKeepsOnlyItsChannelOut) {
  Start(2);
  nxtest::ChooseChip(S(), "24xx16");
  nxtest::LoadPattern(S(), 2048, 9);
  ASSERT_TRUE(Operable());
  SerialNumbersOn("0x00000100", "0x01", "0x00000010", false);
  Type("ProductEdit", "board-9");
  QTest::keyClick(W().findChild<QLineEdit*>("ProductEdit"), Qt::Key_Return);

  // Another station of the line claims channel 1's number while this one waits.
  nx::records::RecordTarget here;
  here.local_path = Dir() + "/ProductionRecords.db";
  {
    nx::records::ClaimStore other(here);
    nx::seams::ClaimRequest r;
    r.Product = "board-9";
    r.First = 0x100;
    r.Station = "st-2";
    r.Channel = 1;
    r.TimeUtc = "2026-12-15T09:00:00.000Z";
    ASSERT_EQ(other.Claim(r).Outcome, nx::seams::ClaimAnswer::Result::Claimed);
  }

  Click("SpdBtnAutoP");
  ASSERT_TRUE(Until([&] { return Lines("C2: 操作成功！") == 1 && S().Ch[1].Busy == 0; }, 10000));
  EXPECT_EQ(Lines("C2: 序列号 0x00000101"), 1);
  EXPECT_EQ(Lines("芯片1 : 启动自动编程"), 0) << "channel 1 started";
  EXPECT_EQ(Lines("C1: 操作"), 0);
  EXPECT_EQ(Lines("C1: 序列号"), 0);
  const std::string refusal =
      "芯片1 ：序列号 0x00000100 已被产品 board-9 领用（st-2 芯片1，2026-12-15T09:00:00.000Z "
      "UTC），本通道不启动。请把序列号初值改为 0x00000102 或更大。";
  EXPECT_EQ(OpenBoxes(), std::vector<std::string>{refusal});
  EXPECT_EQ(Lines(refusal), 1);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return W().findChild<QLineEdit*>("SNEdit")->text() == "0x00000102"; }, 1000));

  {
    nx::records::RecordDb db("claims-e2e");
    std::string error;
    ASSERT_TRUE(db.OpenLocal(QString::fromStdString(here.local_path), error)) << error;
    QSqlQuery q(db.Database());
    ASSERT_TRUE(q.exec(
        "SELECT product, serial_number, channel, state FROM serial_claims ORDER BY serial_number"));
    std::vector<std::string> claims;
    while (q.next()) {
      claims.push_back(q.value(0).toString().toStdString() + " " +
                       QString::number(q.value(1).toLongLong(), 16).toStdString() + " " +
                       q.value(2).toString().toStdString() + " " +
                       q.value(3).toString().toStdString());
    }
    EXPECT_EQ(claims, (std::vector<std::string>{"board-9 100 1 claimed", "board-9 101 2 ok"}));
  }
  const Bytes chip = Dump(2);
  ASSERT_GE(chip.size(), 0x14u);
  EXPECT_EQ(Bytes(chip.begin() + 0x10, chip.begin() + 0x14), (Bytes{0x01, 0x01, 0x00, 0x00}));
}

}  // namespace
