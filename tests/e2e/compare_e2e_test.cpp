// Command > "Compare Chip With Buffer" on nxsim units over real serial ports: the channel
// chosen in the window, the result with the differing addresses, and each address a way
// into the data view, driven with mouse and key events.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <string>
#include <vector>

#include "gui/compare_form.h"
#include "production_fixture.h"
#include "support/chains.h"

namespace {

using nxtest::Bytes;

constexpr uint32_t kSize = 64 * 1024;

Bytes Image() {
  Bytes b(kSize);
  for (size_t i = 0; i < kSize; ++i) b[i] = static_cast<uint8_t>((i * 13 + (i >> 8)) % 251);
  return b;
}

QString Hex(uint32_t value, int digits) {
  return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

struct CompareCase {
  const char* name;
  int channel;                    // 1 or 2, chosen in the window
  std::vector<uint32_t> flipped;  // bytes of that unit's chip unlike the buffer
  QStringList extra;              // nxsim's misbehaviour
  const char* summary;            // in the window's summary
};

void PrintTo(const CompareCase& c, std::ostream* os) {
  *os << c.name;
}

class CompareWindow : public nxtest::Production, public ::testing::WithParamInterface<CompareCase> {
 protected:
  // Both units hold the image, the chosen one with its flipped bytes; the buffer holds the
  // image as a load leaves it.
  void SetUpUnits(const CompareCase& c) {
    image_ = Image();
    for (int u = 1; u <= 2; ++u) {
      Bytes held = image_;
      if (u == c.channel)
        for (uint32_t a : c.flipped) held[a] ^= 0xFF;
      nxtest::WriteFile(Dir() + "/held" + std::to_string(u) + ".bin", held);
    }
    Start(2, QStringList{"--load", QString::fromStdString(Dir() + "/held%d.bin")} + c.extra);
    nxtest::ChooseChip(S(), "W25x05xx");
    for (uint32_t a = 0; a < kSize; ++a) S().Data.DataBuf.Set(a, image_[a]);
    S().DataLoaded = 1;
    nxtest::SumChipRange(S());
    ASSERT_TRUE(Operable());
  }
  Bytes image_;
};

TEST_P(CompareWindow, ShowsTheDifferencesAndLeadsToEach) {
  const auto& c = GetParam();
  SetUpUnits(c);
  const uint32_t crc = S().Data.ChipCrc16;

  ChooseMenuEntry("Command1", "CompareChip1");
  auto* form = W().findChild<nx::gui::TCompareForm*>("CompareForm");
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  Click(c.channel == 1 ? "CompareCh1" : "CompareCh2", form);
  EXPECT_EQ(form->Channel(), c.channel - 1);
  Click("BitBtnCompare", form);

  auto* summary = form->findChild<QLabel*>("CompareSummary");
  auto* list = form->findChild<QListWidget*>("CompareList");
  ASSERT_TRUE(Until([&] { return S().Cmp.Ended > 0 && S().Cmp.Channel < 0; }, 15000));
  // The window follows at the next refresh.
  EXPECT_TRUE(Until([&] { return summary->text().contains(QString::fromUtf8(c.summary)); }, 2000));
  EXPECT_TRUE(summary->text().startsWith(QString("编程器%1：").arg(c.channel)))
      << summary->text().toStdString();
  EXPECT_TRUE(summary->text().contains(QString::fromUtf8(c.summary)))
      << summary->text().toStdString();
  EXPECT_EQ(Lines(std::string(" C") + std::to_string(c.channel) + ": " + c.summary), 1);
  // The channel's panel and bar tell the outcome too, the summary whole on the panel.
  const bool same = c.flipped.empty() && c.extra.isEmpty();
  const QString n = QString::number(c.channel);
  auto* result = W().findChild<QLabel*>("ChannelResult" + n);
  auto* bar = W().findChild<QProgressBar*>("GaugeBar" + n);
  ASSERT_TRUE(result && bar);
  const QString told = same ? QStringLiteral("OK") : QString::fromUtf8("NG：") + c.summary;
  EXPECT_TRUE(Until([&] { return result->text().startsWith(told); }, 2000))
      << result->text().toStdString();
  EXPECT_EQ(bar->property("nxColour").toString(), same ? "blue" : "red");
  auto fits = [result] {
    const QRect needed = result->fontMetrics().boundingRect(
        QRect(0, 0, result->contentsRect().width(), 100000), Qt::TextWordWrap, result->text());
    return needed.height() <= result->contentsRect().height();
  };
  EXPECT_TRUE(Until(fits, 2000)) << result->text().toStdString();
  if (const QString dir = qEnvironmentVariable("NX_SHOTS"); !dir.isEmpty()) {
    W().findChild<QWidget*>("ChannelPanel" + n)->grab().save(dir + "/panel_" + c.name + ".png");
  }
  ASSERT_EQ(list->count(), static_cast<int>(c.flipped.size()));
  for (size_t i = 0; i < c.flipped.size(); ++i) {
    const uint32_t a = c.flipped[i];
    EXPECT_EQ(list->item(static_cast<int>(i))->text(),
              QString::fromUtf8("%1    芯片 %2    缓冲区 %3")
                  .arg(Hex(a, 8), Hex(image_[a] ^ 0xFF, 2), Hex(image_[a], 2)));
  }
  // Pictures for the documentation (NX_SHOTS=DIR): the result, and the window beside it.
  if (const QString dir = qEnvironmentVariable("NX_SHOTS"); !dir.isEmpty()) {
    form->grab().save(dir + "/compare_" + c.name + ".png");
    W().grab().save(dir + "/main_window_after_compare.png");
  }
  // The buffer and its sums are as they were.
  EXPECT_EQ(S().Data.ChipCrc16, crc);
  for (uint32_t a : c.flipped) EXPECT_EQ(S().Data.DataBuf.At(a), image_[a]);
  if (c.flipped.empty()) return;

  // A click on an address, and Enter on another, open the data view there with it marked.
  auto look = [&](uint32_t a) {
    return WhenShown("DataViewForm", [this, a](QWidget* view) {
      auto* memo = view->findChild<QTextEdit*>("DataViewMemo");
      EXPECT_EQ(memo->toPlainText().split('\n').value(1).left(10), Hex(a & ~0xFu, 8));
      EXPECT_EQ(view->findChild<QLabel*>("LabelViewNote")->text(),
                QString::fromUtf8("光标地址：") + Hex(a, 8));
      EXPECT_EQ(memo->textCursor().selectedText(), Hex(image_[a], 2).mid(2));
      QTest::mouseClick(view->findChild<QPushButton*>("BitBtn3"), Qt::LeftButton);
    });
  };
  auto clicked = look(c.flipped[0]);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  EXPECT_TRUE(*clicked);
  const int last = list->count() - 1;
  auto entered = look(c.flipped[static_cast<size_t>(last)]);
  list->setFocus();
  list->setCurrentRow(last);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(*entered);
}

INSTANTIATE_TEST_SUITE_P(
    Units, CompareWindow,
    ::testing::Values(
        CompareCase{"Same", 1, {}, {}, "比较完成：芯片与缓冲区数据相同"},
        CompareCase{"ThreeBytesOnChannel2",
                    2,
                    {0x10, 0x2345, 0xFFF0},
                    {},
                    "比较完成：芯片与缓冲区有 3 个字节不同"},
        CompareCase{"OneByteOnChannel1", 1, {0x8000}, {}, "比较完成：芯片与缓冲区有 1 个字节不同"},
        CompareCase{"SilentUnit", 2, {}, {"--fault-unit", "2", "--silent-from", "4"}, "比较失败"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
