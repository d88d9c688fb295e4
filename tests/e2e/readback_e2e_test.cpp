// Read chip through the window: what the unit holds comes back into the buffer, is saved
// through the file dialog, and the file is compared with the unit's memory as nxsim dumps it.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <string>

#include "link/packets.h"
#include "production_fixture.h"
#include "support/chains.h"

namespace {

using nxtest::Bytes;

// Distinct bytes, never the erased value, so that what came back cannot be mistaken for an
// erased chip or a trimmed end.
Bytes Pattern(size_t n, unsigned seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 7 + (i >> 9) + seed) % 255);
  return b;
}

struct ReadCase {
  const char* name;
  const char* caption;
  size_t held;           // bytes of the unit's memory written before the read
  bool size_dialog;      // the read-size dialog asks first (SPI NOR)
  const char* end_line;  // channel 1's line when all has come back
  size_t saved;          // bytes of the saved file
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name << " with " << c.caption;
}

class ReadChip : public nxtest::Production, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadChip, TheSavedFileIsWhatTheUnitHolds) {
  const auto& c = GetParam();
  const bool dataflash = std::string(c.caption) == "AT45DB16E";
  constexpr size_t kSpare = 4096 * 16;
  const Bytes held = Pattern(c.held, 3);
  const Bytes spare_held = Pattern(kSpare, 91);
  nxtest::WriteFile(Dir() + "/held.bin", held);
  nxtest::WriteFile(Dir() + "/spare.bin", spare_held);
  QStringList load{"--load", QString::fromStdString(Dir() + "/held.bin")};
  if (dataflash) load << "--load-spare" << QString::fromStdString(Dir() + "/spare.bin");
  Start(1, load);
  nxtest::ChooseChip(S(), c.caption);
  ASSERT_TRUE(Operable());

  // Nothing loaded yet: the dialog offers the chip's own size only.
  auto answered = WhenShown("RdSetForm", [](QWidget* dialog) {
    auto* chip = dialog->findChild<QRadioButton*>("RadioBtnRCP");
    auto* file = dialog->findChild<QRadioButton*>("RadioBtnRFIL");
    EXPECT_TRUE(chip->isChecked());
    EXPECT_FALSE(file->isEnabled());
    QTest::mouseClick(dialog->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
  });
  Click("SpeedButtonRD");
  EXPECT_EQ(*answered, c.size_dialog);
  ASSERT_TRUE(Until([&] { return Lines(c.end_line) == 1; }, 10000)) << c.end_line;
  EXPECT_EQ(S().DataLoaded, 1);
  EXPECT_EQ(Lines("操作失败！") + Lines("操作超时！"), 0);

  const std::string path = SaveBuffer("chip");
  EXPECT_EQ(OpenBoxes(), std::vector<std::string>{"文件\"" + path + "\"已保存！"});
  const Bytes file = nxtest::ReadFile(path);
  ASSERT_EQ(file.size(), c.saved);
  const Bytes unit = Dump(1);
  if (dataflash) {
    // 4096 pages of 512 bytes, then each page's 16 spare bytes.
    constexpr size_t kMain = 4096 * 512;
    ASSERT_GE(unit.size(), kMain);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + kMain, unit.begin()));
    const Bytes spare = DumpSpare(1);
    ASSERT_GE(spare.size(), kSpare);
    EXPECT_TRUE(std::equal(file.begin() + kMain, file.end(), spare.begin()));
    EXPECT_EQ(Bytes(spare.begin(), spare.begin() + kSpare), spare_held);
  } else {
    // The file ends where the trimmed data end; past it the unit holds erased bytes only.
    ASSERT_GE(unit.size(), file.size());
    EXPECT_TRUE(std::equal(file.begin(), file.end(), unit.begin()));
    EXPECT_TRUE(std::all_of(unit.begin() + static_cast<ptrdiff_t>(file.size()), unit.end(),
                            [](uint8_t b) { return b == 0xFF; }));
  }
  EXPECT_TRUE(std::equal(held.begin(), held.end(), file.begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ReadChip,
    ::testing::Values(
        // 4 KB blocks; 40000 bytes of data trim to the 256-byte boundary above them.
        ReadCase{"Blocks", "W25x05xx", 40000, true, "C1: 操作成功！", 40192},
        // The raw stream of a chip of 1 MB.
        ReadCase{"Raw", "W25x80xx", 1024 * 1024, true, "C1: 目标芯片数据已读出。", 1024 * 1024},
        // 528-byte pages: main area, then the spare area, 0x210000 bytes in all.
        ReadCase{"DataFlash", "AT45DB16E", 4096 * 512, false, "C1: 操作成功！", 0x210000}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
