// A chip that fails its verify in the window, on nxsim units told to program wrongly: the
// chip is read back, the comparison window names the cause with the differing addresses
// (each a way into the data view), and the channel's panel tells it in short.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <string>

#include "gui/compare_form.h"
#include "production_fixture.h"
#include "support/chains.h"

namespace {

struct FaultCase {
  const char* name;
  const char* fault;  // nxsim --chip-fault
  const char* cause;  // the channel's line and the comparison window
  const char* panel;  // after "NG："
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class VerifyDiagnosisWindow : public nxtest::Production,
                              public ::testing::WithParamInterface<FaultCase> {};

TEST_P(VerifyDiagnosisWindow, NamesTheCauseOfAFailedVerify) {
  const auto& c = GetParam();
  Start(2, {"--fault-unit", "2", "--chip-fault", c.fault});
  nxtest::ChooseChip(S(), "W25x05xx");
  nxtest::LoadPattern(S(), 64 * 1024, 7);
  ASSERT_TRUE(Operable());
  auto* rdback = W().findChild<QCheckBox*>("ChkBoxRdBack");
  ASSERT_NE(rdback, nullptr);
  EXPECT_TRUE(rdback->isChecked());

  Click("SpdBtnAutoP");
  ASSERT_TRUE(
      Until([&] { return Lines("C1: 操作成功！") == 1 && Lines("C2: 操作失败！") == 1; }, 20000));
  EXPECT_EQ(Lines(std::string("C2: ") + c.cause), 1);
  EXPECT_EQ(Lines("C2: 校验失败，读回芯片数据以查明原因......"), 1);

  auto* form = W().findChild<nx::gui::TCompareForm*>("CompareForm");
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(Until([&] { return form->isVisible(); }, 2000));
  auto* summary = form->findChild<QLabel*>("CompareSummary");
  EXPECT_TRUE(summary->text().startsWith(QString::fromUtf8("编程器2：")))
      << summary->text().toStdString();
  EXPECT_TRUE(summary->text().contains(QString::fromUtf8(c.cause)))
      << summary->text().toStdString();
  auto* list = form->findChild<QListWidget*>("CompareList");
  ASSERT_GT(list->count(), 0);
  const uint32_t first = list->item(0)->data(Qt::UserRole).toUInt();
  auto* result = W().findChild<QLabel*>("ChannelResult2");
  const QString panel = QString::fromUtf8("NG：%1，首个不同地址 0x%2")
                            .arg(QString::fromUtf8(c.panel))
                            .arg(first, 8, 16, QLatin1Char('0'));
  EXPECT_TRUE(Until([&] { return result->text() == panel; }, 2000)) << result->text().toStdString();

  // The first differing address leads into the data view, with the buffer as it was.
  ASSERT_FALSE(S().Cmp.Diagnosis.First.empty());
  EXPECT_EQ(S().Cmp.Diagnosis.First.front().Address, first);
  auto shown = WhenShown("DataViewForm", [first](QWidget* view) {
    EXPECT_EQ(view->findChild<QLabel*>("LabelViewNote")->text(),
              QString::fromUtf8("光标地址：0x%1").arg(first, 8, 16, QLatin1Char('0')));
    QTest::mouseClick(view->findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
  });
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  EXPECT_TRUE(*shown);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, VerifyDiagnosisWindow,
    ::testing::Values(
        FaultCase{"StuckBit", "stuck-bit", "原因：有位应为0却为1", "未写入：有位应为0却为1"},
        FaultCase{"Unerased", "unerased", "原因：有位应为1却为0", "未擦除：有位应为1却为0"},
        FaultCase{"BlocksLeftErased", "blocks-erased", "原因：1 个块整块为 0xFF",
                  "1 个块整块为 0xFF，未写入"},
        FaultCase{"Mixed", "mixed", "原因：数据位两个方向都不同",
                  "数据错误：数据位两个方向都不同"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
