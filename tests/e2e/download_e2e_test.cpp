// Download through the window onto two units, by 4 KB blocks and in bulk: the image each
// unit stored is what it then programs on its own, and each channel's download block hands
// that unit its own first serial number and the step for stand-alone numbering.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>

#include "link/packets.h"
#include "production_fixture.h"
#include "support/chains.h"
#include "support/wire_helpers.h"

namespace {

using nxtest::Bytes;

uint32_t Le(const Bytes& b, size_t at, int width) {
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

struct DownloadCase {
  const char* name;
  const char* caption;
  uint16_t index;  // of the 0x53 packet: 0x0100 announces raw bursts
  bool numbers;    // serial numbers on, big-endian
};

void PrintTo(const DownloadCase& c, std::ostream* os) {
  *os << c.name << " with " << c.caption;
}

class Download : public nxtest::Production, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(Download, EachUnitStoresTheImageAndItsOwnNumbering) {
  const auto& c = GetParam();
  // One chip each on their own once the download has ended (0x8A).
  Start(2, {"--cycles", "1", "--cycle-ms", "20"});
  nxtest::ChooseChip(S(), c.caption);
  const uint32_t size = S().Chip.ChipSize;
  nxtest::LoadPattern(S(), size, 17);
  ASSERT_TRUE(Operable());
  if (c.numbers) {
    ShowTab("TabProCtrl");
    Click("CheckBoxSN");
    ASSERT_TRUE(Until([&] { return W().findChild<QLineEdit*>("SNEdit")->isEnabled(); }, 1000));
    Type("SNEdit", "0x12345678");
    // Two units: a step of 0x100 per stand-alone cycle.
    Type("GainEdit", "0x80");
    Type("AddrEdit", "0x0000FFF0");
    Click("SNOrderChk");
  }
  nxtest::Tap tap1(S().Ch[0].Comm), tap2(S().Ch[1].Comm);
  S().Ch[0].Comm = &tap1;
  S().Ch[1].Comm = &tap2;
  Click("SpdBtnDownLoad");
  EXPECT_TRUE(BothSucceeded(1, 20000));
  ASSERT_TRUE(Until([&] { return S().OkTotal == 2; }, 5000)) << "no stand-alone run passed";
  S().Ch[0].Comm = S().Ports[0];
  S().Ch[1].Comm = S().Ports[1];
  EXPECT_EQ(Lines("编程器 1 ：下载数据......"), 1);
  EXPECT_EQ(Lines("编程器 2 ：下载数据......"), 1);
  EXPECT_EQ(Lines("操作失败！"), 0);

  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE("channel " + std::to_string(n + 1));
    const auto& writes = (n == 0 ? tap1 : tap2).writes;
    ASSERT_FALSE(writes.empty());
    const Bytes packet = nxtest::DecodeFrame(writes.front());
    ASSERT_EQ(packet.size(), 8u + 260 + 2);
    EXPECT_EQ(packet[0], nx::link::kPktDownloadConfig);
    EXPECT_EQ(Le(packet, 1, 2), c.index);
    const Bytes block(packet.begin() + 8, packet.begin() + 8 + 260);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "QKVN");
    EXPECT_EQ(block[53], 4);
    if (c.numbers) {
      EXPECT_EQ(block[52], 15);
      EXPECT_EQ(Le(block, 54, 2), 0x100u) << "2 units x 0x80";
      EXPECT_EQ(Le(block, 56, 4), 0xFFF0u);
      EXPECT_EQ(Le(block, 60, 4), n == 0 ? 0x12345678u : 0x123456F8u);
      EXPECT_EQ(block[4 + 24] & 0x10, 0x10) << "big-endian";
    } else {
      EXPECT_EQ(block[52], 0);
      EXPECT_EQ(Le(block, 56, 4), 0xFFFFFFFFu);
      // Channel 2's first number is one step on even here; the unit does not use it.
      if (n == 0) {
        EXPECT_EQ(Le(block, 60, 4), 0u);
      }
      EXPECT_EQ(block[4 + 24] & 0x10, 0);
    }
  }
  // What each unit stored is what its stand-alone run put into its chip.
  const Bytes want = Buffer(size);
  for (int unit = 1; unit <= 2; ++unit) {
    Bytes chip = Dump(unit);
    ASSERT_GE(chip.size(), size) << "unit " << unit;
    chip.resize(size);
    EXPECT_EQ(chip, want) << "unit " << unit;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, Download,
                         ::testing::Values(
                             // 4 KB blocks (0x55) of a 64 KB chip, serial numbers on.
                             DownloadCase{"Blocks", "W25x05xx", 0x0000, true},
                             // Raw bursts after 0x59 for a chip of 1 MB, serial numbers off.
                             DownloadCase{"Bulk", "W25x80xx", 0x0100, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
