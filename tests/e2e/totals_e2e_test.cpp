// The OK and NG panels of the status bar as the operator reads them: every chip counted
// once, on-line and off-line, each total with its caption.
#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "data/checksums.h"
#include "production_fixture.h"
#include "support/chains.h"

namespace {

using nxtest::Production;

class Totals : public Production {
 protected:
  std::string Panel(int i) {
    auto* label = W().findChild<QLabel*>(QString("StatusPanel%1").arg(i));
    return label ? label->text().toStdString() : "no panel";
  }
  bool PanelsSay(const std::string& ok, const std::string& ng) {
    return Until([&] { return Panel(2) == ok && Panel(3) == ng; }, 5000);
  }
};

// A chip whose programming fails on-line is NG on the panel as on its bar and in the record.
TEST_F(Totals, AnAutoThatFailsOnLineCountsNg) {
  Start(2, {"--fault-unit", "2", "--error-at", "5", "--error-code", "0x2D"});
  nxtest::ChooseChip(S(), "W25x05xx");
  nxtest::LoadPattern(S(), 64 * 1024, 21);
  ASSERT_TRUE(Operable());
  Click("SpdBtnAutoP");
  ASSERT_TRUE(
      Until([&] { return Lines("C1: 操作成功！") == 1 && Lines("C2: 操作失败！") == 1; }, 10000));
  EXPECT_TRUE(S().Ctl.GaugeBar2.Red);
  EXPECT_TRUE(PanelsSay("烧写OK总数: 1", "烧写NG总数: 1")) << Panel(2) << " / " << Panel(3);
}

// Program and Verify judge a chip as Auto does: a verify that finds other data is NG.
TEST_F(Totals, ProgramAndVerifyCountEveryChipTheyJudge) {
  Start(2);
  nxtest::ChooseChip(S(), "W25x05xx");
  nxtest::LoadPattern(S(), 64 * 1024, 23);
  ASSERT_TRUE(Operable());
  Click("SpdBtnProg");
  ASSERT_TRUE(BothSucceeded(1, 15000));
  EXPECT_TRUE(PanelsSay("烧写OK总数: 2", "烧写NG总数: 0")) << Panel(2) << " / " << Panel(3);
  S().Data.DataBuf.Set(100, static_cast<uint8_t>(S().Data.DataBuf.At(100) ^ 0xFF));
  nx::data::UpdateChecksums(S());
  Click("SpdBtnVerify");
  ASSERT_TRUE(Until([&] { return Lines("操作失败！") == 2; }, 10000));
  EXPECT_TRUE(PanelsSay("烧写OK总数: 2", "烧写NG总数: 2")) << Panel(2) << " / " << Panel(3);
}

// Chips a unit programs on its own count into the same panels, shown as on-line.
TEST_F(Totals, OffLineReportsShowTheTotalsWithTheirCaptions) {
  Start(2, {"--cycles", "2", "--cycle-fail-at", "1", "--cycle-ms", "20"});
  nxtest::ChooseChip(S(), "W25x05xx");
  nxtest::LoadPattern(S(), 64 * 1024, 22);
  ASSERT_TRUE(Operable());
  Click("SpdBtnDownLoad");
  ASSERT_TRUE(BothSucceeded(1, 20000));
  EXPECT_TRUE(PanelsSay("烧写OK总数: 2", "烧写NG总数: 2")) << Panel(2) << " / " << Panel(3);
}

}  // namespace
