// The production run through the window: Auto on two nxsim units for a chip of every
// group, serial numbers, the fixed-number dialog and a silent unit, each unit's chip
// memory compared byte for byte through nxsim's dump.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/dataflash_pages.h"
#include "data/checksums.h"
#include "fast_timers.h"
#include "link/packets.h"
#include "production_fixture.h"
#include "support/chains.h"

namespace {

using nxtest::Bytes;
using nxtest::Production;
using nxtest::Tap;

struct AutoCase {
  const char* caption;
  uint32_t size;  // 0: the catalogue's
  bool erase;
  int timeout_ms;
  // Bursts paced by Timer2, one per tick: its run takes a tenth of the time with fast timers.
  bool bursts = false;
};

class AutoOnBoth : public Production, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoOnBoth, BothChipsHoldTheBufferAndTheOkPanelCountsTwo) {
  const auto& c = GetParam();
  std::optional<nxtest::FastTimers> fast;
  if (c.bursts) fast.emplace();
  Start(2);
  if (c.size) {
    nxtest::ChooseChip(S(), c.caption, c.size);
  } else {
    nxtest::ChooseChip(S(), c.caption);
  }
  const uint32_t size = S().Chip.ChipSize;
  nxtest::LoadPattern(S(), size, 33);
  if (c.erase) S().Ctl.EnEraseChk.Checked = true;
  Click("SpdBtnAutoP");
  ASSERT_TRUE(BothSucceeded(1, c.timeout_ms));
  EXPECT_EQ(Lines("操作失败！"), 0);
  EXPECT_EQ(S().Ctl.StatusPanels[2], "烧写OK总数: 2");
  EXPECT_EQ(S().Ctl.GaugeBar1.Position, S().Ctl.GaugeBar1.Max);
  EXPECT_FALSE(S().Ctl.GaugeBar2.Red);
  const Bytes want = Buffer(size);
  for (int unit = 1; unit <= 2; ++unit) {
    Bytes chip = Dump(unit);
    ASSERT_GE(chip.size(), size) << "unit " << unit;
    chip.resize(size);
    EXPECT_EQ(chip, want) << "unit " << unit;
  }
  if (S().Chip.ChipFamily == 32) {
    // Each page's 16 spare bytes travel with it.
    const Bytes spare_want = Buffer(size / 32, nx::base::kSpareArea);
    for (int unit = 1; unit <= 2; ++unit) {
      Bytes spare = DumpSpare(unit);
      ASSERT_GE(spare.size(), size / 32) << "unit " << unit;
      spare.resize(size / 32);
      EXPECT_EQ(spare, spare_want) << "unit " << unit;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, AutoOnBoth,
                         ::testing::Values(AutoCase{"W25x05xx", 0, false, 10000},  // 4 KB blocks
                                           AutoCase{"W25x05xx", 0, true, 10000},   // erased first
                                           // 32 KB bursts
                                           AutoCase{"W25x80xx", 0, true, 20000, true},
                                           AutoCase{"AT45DB16E", 64 * 1024, false, 10000},
                                           AutoCase{"24xx16", 0, false, 10000},        // I2C
                                           AutoCase{"25xx080", 0, false, 10000},       // SPI EEPROM
                                           AutoCase{"93xx76", 0, false, 10000},        // Microwire
                                           AutoCase{"GT34C04-xxx", 0, false, 10000}),  // SPD
                         [](const auto& param) {
                           std::string name = param.param.caption;
                           for (auto& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name + (param.param.erase ? "_Erase" : "");
                         });

struct NumberCase {
  const char* name;
  int units;
  bool big_endian;
};

class OnLineNumbers : public Production, public ::testing::WithParamInterface<NumberCase> {};

// Each chip its own number; the box shows the next one.
TEST_P(OnLineNumbers, EachChipHoldsItsNumberAtTheAddress) {
  const auto& c = GetParam();
  Start(c.units);
  nxtest::ChooseChip(S(), "W25x05xx");
  nxtest::LoadPattern(S(), 64 * 1024, 7);
  SerialNumbersOn("0x00000001", "0x01", "0x0000FFF0", c.big_endian);
  Click("SpdBtnAutoP");
  ASSERT_TRUE(
      Until([&] { return Lines("操作成功！") == c.units && S().Ch[0].Busy + S().Ch[1].Busy == 0; },
            10000));
  const auto* box = W().findChild<QLineEdit*>("SNEdit");
  const QString next = c.units == 2 ? "0x00000003" : "0x00000002";
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->text() == next; }, 1000))
      << box->text().toStdString();
  for (int unit = 1; unit <= c.units; ++unit) {
    const Bytes chip = Dump(unit);
    ASSERT_GE(chip.size(), 0x10000u);
    const std::array<uint8_t, 4> at{chip[0xFFF0], chip[0xFFF1], chip[0xFFF2], chip[0xFFF3]};
    EXPECT_EQ(at, nx::link::BytesOf(static_cast<uint32_t>(unit), c.big_endian)) << "unit " << unit;
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, OnLineNumbers,
                         ::testing::Values(NumberCase{"OneChannel", 1, false},
                                           NumberCase{"TwoChannelsLittleEndian", 2, false},
                                           NumberCase{"TwoChannelsBigEndian", 2, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// The fixed text goes into the buffer through the dialog, then into both chips.
TEST_F(Production, TheFixedTextReachesBothChips) {
  Start(2);
  nxtest::ChooseChip(S(), "24xx16");
  nxtest::LoadPattern(S(), 2048, 5);
  ShowTab("TabProCtrl");
  Click("CheckBoxSN");
  bool filled = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = nullptr;
    for (auto* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == "ConfigSNForm" && top->isVisible()) dialog = top;
    }
    if (!dialog) return;
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Config S/N Constant");
    Type("AddrEditSN", "0x100", dialog);
    Type("EditDataSN", "AB12", dialog);
    QTest::mouseClick(dialog->findChild<QPushButton*>("BitBtnOK"), Qt::LeftButton);
    filled = true;
  });
  Click("BitBtnFixSN");
  ASSERT_TRUE(filled);
  EXPECT_EQ(S().Data.DataBuf.At(0x100), 'A');
  EXPECT_EQ(S().Data.DataBuf.At(0x103), '2');
  Click("SpdBtnAutoP");
  ASSERT_TRUE(BothSucceeded(1, 10000));
  for (int unit = 1; unit <= 2; ++unit) {
    const Bytes chip = Dump(unit);
    ASSERT_GE(chip.size(), 0x104u);
    EXPECT_EQ(std::string(chip.begin() + 0x100, chip.begin() + 0x104), "AB12");
  }
}

// Blank check tells a blank chip from a programmed one, and Verify tells matching data from
// changed data, on both channels.
TEST_F(Production, BlankCheckAndVerifyTellWhatTheChipsHold) {
  Start(2);
  nxtest::ChooseChip(S(), "W25x05xx");
  nxtest::LoadPattern(S(), 64 * 1024, 13);
  Click("SpdBtnBlkChk");
  ASSERT_TRUE(BothSucceeded(1, 10000));
  EXPECT_EQ(Lines("芯片为空！"), 2);
  Click("SpdBtnProg");
  ASSERT_TRUE(BothSucceeded(2, 15000));
  Click("SpdBtnBlkChk");
  ASSERT_TRUE(BothSucceeded(3, 10000));
  EXPECT_EQ(Lines("芯片不为空！"), 2);
  // The check worked, and found data: the panels and bars say so, neither OK nor failed.
  for (const char* n : {"1", "2"}) {
    auto* result = W().findChild<QLabel*>(QString("ChannelResult") + n);
    ASSERT_TRUE(result);
    EXPECT_TRUE(Until([&] { return result->text() == "不为空"; }, 2000))
        << result->text().toStdString();
    auto* bar = W().findChild<QProgressBar*>(QString("GaugeBar") + n);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->styleSheet().contains("orange")) << bar->styleSheet().toStdString();
  }
  Click("SpdBtnVerify");
  ASSERT_TRUE(BothSucceeded(4, 10000));
  EXPECT_EQ(Lines("操作失败！"), 0);

  // One byte changed, with the sums taken again as a new load would.
  S().Data.DataBuf.Set(100, static_cast<uint8_t>(S().Data.DataBuf.At(100) ^ 0xFF));
  nx::data::UpdateChecksums(S());
  Click("SpdBtnVerify");
  ASSERT_TRUE(Until([&] { return Lines("操作失败！") == 2; }, 10000));
  EXPECT_EQ(Lines("芯片校验和不正确！"), 2);
  EXPECT_TRUE(S().Ctl.GaugeBar1.Red);
  EXPECT_TRUE(S().Ctl.GaugeBar2.Red);
  EXPECT_EQ(Lines("操作成功！"), 8) << "no success after the change";
}

// Unit 1 answers the search and then nothing: its channel lapses when its wait for a reply
// has run out, the other channel's run is untouched.
TEST_F(Production, ASilentUnitTimesOutWhileTheOtherSucceeds) {
  nxtest::FastTimers fast;
  Start(2, {"--fault-unit", "1", "--silent-from", "1"});
  nxtest::ChooseChip(S(), "W25x05xx");
  nxtest::LoadPattern(S(), 64 * 1024, 3);
  Click("SpdBtnAutoP");
  ASSERT_TRUE(Until([&] { return Lines("C2: 操作成功！") == 1; }, 5000));
  EXPECT_EQ(Lines("芯片1 ：操作超时！"), 0);
  ASSERT_TRUE(Until([&] { return Lines("芯片1 ：操作超时！") == 1; }, 7000));
  EXPECT_TRUE(S().Ctl.GaugeBar1.Red);
  EXPECT_FALSE(S().Ctl.GaugeBar2.Red);
  EXPECT_EQ(Lines("C1: 操作失败！"), 1);
  const Bytes two = Dump(2);
  ASSERT_GE(two.size(), 0x10000u);
  EXPECT_EQ(Bytes(two.begin(), two.begin() + 0x10000), Buffer(0x10000));
}

}  // namespace

namespace {

enum class Way { ToolButton, MenuEntry, Shortcut };

struct Press {
  Way way;
  const char* name;  // tool button or menu entry; the key sequence for a shortcut
  uint8_t code;      // the first packet's command code
  int index;         // its index field; -1: not looked at
  // A chip whose family shows the entry (some are hidden for an EEPROM, others for a flash).
  const char* chip = "24xx16";
};

void PrintTo(const Press& p, std::ostream* os) {
  *os << p.name << " with " << p.chip;
}

std::string WayName(Way way) {
  switch (way) {
    case Way::ToolButton:
      return "Button_";
    case Way::MenuEntry:
      return "Menu_";
    case Way::Shortcut:
      break;
  }
  return "Key_";
}

class EveryWayIn : public Production, public ::testing::WithParamInterface<Press> {};

TEST_P(EveryWayIn, StartsItsCommandsFirstPacket) {
  using namespace nx::link;
  const auto& p = GetParam();
  Start(2);
  nxtest::ChooseChip(S(), p.chip);
  nxtest::LoadPattern(S(), 2048, 11);
  Tap tap(S().Ch[0].Comm);
  S().Ch[0].Comm = &tap;
  ASSERT_TRUE(Operable());
  switch (p.way) {
    case Way::ToolButton:
      Click(p.name);
      break;
    case Way::MenuEntry:
      ChooseMenuEntry("Command1", p.name);
      break;
    case Way::Shortcut:
      // Through the window system, as a key typed on the keyboard arrives.
      QTest::keySequence(W().windowHandle(), QKeySequence(p.name));
      break;
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tap.writes.empty(); }, 2000));
  // Framed: 0xC0, then the header; neither code nor index bytes here need an escape.
  const Bytes& first = tap.writes.front();
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(first[0], 0xC0);
  EXPECT_EQ(first[1], p.code);
  if (p.index >= 0) {
    EXPECT_EQ(first[2] | (first[3] << 8), p.index);
  }
  (void)Until([&] { return S().Ch[0].Busy == 0 && S().Ch[1].Busy == 0; }, 3000);
  S().Ch[0].Comm = S().Ports[0];
}

using nx::link::kPktChipCommand;
INSTANTIATE_TEST_SUITE_P(
    Table, EveryWayIn,
    ::testing::Values(
        Press{Way::ToolButton, "SpdBtnDownLoad", nx::link::kPktDownloadConfig, 0},
        Press{Way::ToolButton, "SpdBtnAutoP", nx::link::kPktProgramBlock, 0},
        Press{Way::ToolButton, "SpdBtnBlkChk", kPktChipCommand, nx::link::kSubBlankCheck},
        Press{Way::ToolButton, "SpdBtnErase", kPktChipCommand, nx::link::kSubErase},
        Press{Way::ToolButton, "SpdBtnProg", nx::link::kPktProgramBlock, 0},
        Press{Way::ToolButton, "SpdBtnVerify", kPktChipCommand, nx::link::kSubVerify},
        Press{Way::ToolButton, "SpeedButtonRD", nx::link::kPktReadBlock, 0},
        Press{Way::MenuEntry, "DownloadToProgrammer1", nx::link::kPktDownloadConfig, 0},
        Press{Way::MenuEntry, "BlankCheck1", kPktChipCommand, nx::link::kSubBlankCheck},
        Press{Way::MenuEntry, "EraseChip1", kPktChipCommand, nx::link::kSubErase},
        Press{Way::MenuEntry, "Programming1", nx::link::kPktProgramBlock, 0},
        Press{Way::MenuEntry, "Verification1", kPktChipCommand, nx::link::kSubVerify},
        Press{Way::MenuEntry, "AutoProgramming1", nx::link::kPktProgramBlock, 0},
        Press{Way::MenuEntry, "ReadChipIDandStatus1", kPktChipCommand, nx::link::kSubChipId,
              "W25x05xx"},
        Press{Way::MenuEntry, "DoOffLineMonitor1", nx::link::kPktReset, -1},
        Press{Way::Shortcut, "Ctrl+D", nx::link::kPktDownloadConfig, 0},
        Press{Way::Shortcut, "F5", nx::link::kPktProgramBlock, 0},
        Press{Way::Shortcut, "F6", kPktChipCommand, nx::link::kSubErase},
        Press{Way::Shortcut, "F7", nx::link::kPktProgramBlock, 0},
        Press{Way::Shortcut, "F8", kPktChipCommand, nx::link::kSubVerify}),
    [](const auto& param) {
      std::string name = param.param.name;
      for (auto& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return WayName(param.param.way) + name;
    });

}  // namespace
