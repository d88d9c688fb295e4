// Raw transfers and block reads that must never report data that did not arrive: bursts
// pushed into a port that is gone, raw reads cut off by a search, reads whose length was
// left from another chip, and the DataFlash's spare bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "base/dataflash_pages.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "chips/chip_selection.h"
#include "data/checksums.h"
#include "link/discovery.h"
#include "link/packets.h"
#include "link/receive_path.h"
#include "rig.h"

namespace nxtest {
namespace {

constexpr const char* kFailed = "操作失败！";
constexpr const char* kSucceeded = "操作成功！";

uint8_t PatternByte(uint64_t a, uint32_t seed) {
  uint32_t x = static_cast<uint32_t>(a) * 2654435761u + seed;
  x ^= x >> 15;
  return static_cast<uint8_t>(x * 2246822519u >> 24);
}

// Data as a file load leaves it: the chip range filled and its sums taken.
void LoadData(Rig& r, uint32_t seed) {
  for (uint32_t a = 0; a < r.s.Chip.ChipSize; ++a) r.s.Data.DataBuf.Set(a, PatternByte(a, seed));
  r.s.DataLoaded = 1;
  data::UpdateChecksums(r.s);
}

void FillUnit(sim::Unit& unit, uint32_t seed) {
  auto& memory = unit.Memory();
  for (size_t a = 0; a < memory.size(); ++a) memory[a] = PatternByte(a, seed);
  auto& spare = unit.Spare();
  for (size_t a = 0; a < spare.size(); ++a) spare[a] = PatternByte(a, seed + 7);
}

// Delivers and ticks until `done` holds; false at the limit.
bool RunUntil(Rig& r, const std::function<bool()>& done, int max_ticks = 20000) {
  for (int t = 0; t < max_ticks; ++t) {
    r.Deliver();
    if (done()) return true;
    r.Tick();
  }
  return false;
}

bool Has(const std::vector<std::string>& lines, std::string_view text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

struct PushCut {
  const char* name;
  std::function<void(Rig&)> cut;
  bool channel1_cut;
  bool bar_stays_red;  // a search starts the bars afresh
};

class BulkPushCut : public ::testing::TestWithParam<PushCut> {};

// A 2 MB flash is programmed in raw bursts, one per Timer2 tick; the cut comes after a few.
TEST_P(BulkPushCut, EndsThePushAsFailedOnTheChannelsItCut) {
  Rig r;
  r.ChooseThroughWindow("AT25DL161");
  LoadData(r, 3);
  app::SpdBtnProgClick(r.s);
  ASSERT_TRUE(RunUntil(r, [&] { return r.s.Ch[1].RawPush == 1 && r.s.Ch[1].CurAdr >= 96; }));

  GetParam().cut(r);
  ASSERT_GE(r.Run(), 0) << "a channel never came to rest";

  const auto lines2 = r.ChannelLines(1);
  ASSERT_FALSE(lines2.empty());
  EXPECT_EQ(lines2.back(), kFailed);
  EXPECT_FALSE(Has(lines2, kSucceeded));
  EXPECT_EQ(r.s.Ctl.GaugeBar2.Red, GetParam().bar_stays_red);
  EXPECT_EQ(r.s.Ch[1].RawPush, 0);
  const auto lines1 = r.ChannelLines(0);
  if (GetParam().channel1_cut) {
    EXPECT_EQ(lines1.back(), kFailed);
  } else {
    EXPECT_EQ(lines1.back(), kSucceeded);
    EXPECT_TRUE(r.ChipMatchesBuffer(0, r.s.Chip.ChipSize));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, BulkPushCut,
    ::testing::Values(
        PushCut{"HangUp",
                [](Rig& r) {
                  r.port2.Close();
                  link::SPxComm2RequestHangup(r.s);
                },
                false, true},
        PushCut{"PortClosedUnnoticed", [](Rig& r) { r.port2.Close(); }, false, true},
        PushCut{"RefreshList", [](Rig& r) { link::BitBtnFreshClick(r.s); }, true, true},
        PushCut{"Search", [](Rig& r) { link::BitBtnFindCOMClick(r.s); }, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RawRead, SearchDuringTheStreamIdentifiesTheUnitInsteadOfStoringItsAnswer) {
  Rig r;
  r.ChooseThroughWindow("AT25DL161");
  r.ui.modal_result = true;  // the read-size dialog confirmed as it stands
  app::SpeedButtonRDClick(r.s);
  // A few chunks of the stream arrive; the port closes at the search, so the rest never does.
  std::vector<uint8_t> chunk;
  for (int i = 0; i < 4 && r.unit1.NextChunk(chunk); ++i) link::SPxComm1ReceiveData(r.s, chunk);
  ASSERT_EQ(r.s.RawRead, 1);
  ASSERT_GT(r.s.RawCount, 0u);
  while (r.unit1.NextChunk(chunk)) {
  }
  const uint32_t stored = r.s.RawCount;
  const std::vector<uint8_t> after(r.s.Data.DataBuf.View(stored, 64).begin(),
                                   r.s.Data.DataBuf.View(stored, 64).end());

  r.platform.ports = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
  link::BitBtnFindCOMClick(r.s);
  r.Deliver();

  EXPECT_EQ(r.s.RawRead, 0);
  EXPECT_EQ(r.s.Ch[0].Connected, 1);
  EXPECT_EQ(r.s.Ch[1].Connected, 1);
  const auto now = r.s.Data.DataBuf.View(stored, 64);
  EXPECT_TRUE(std::equal(now.begin(), now.end(), after.begin()));
}

TEST(RawRead, NoChosenLengthReadsTheWholeChipAndJudgesAPauseAgainstIt) {
  Rig r;
  r.ChooseThroughWindow("AT25DL161");
  ASSERT_EQ(r.s.ReadLen, 0u);
  r.unit1.faults.raw_stop_after = 1024 * 1024;
  r.ui.modal_result = true;
  app::SpeedButtonRDClick(r.s);
  ASSERT_GE(r.Run(), 0);
  EXPECT_EQ(r.s.ReadLen, r.s.Chip.ChipFullSize);
  EXPECT_TRUE(Has(r.ChannelLines(0), "读取芯片数据操作超时！"));
  EXPECT_FALSE(Has(r.ChannelLines(0), "目标芯片数据已读出"));
}

TEST(BlockRead, ALengthLeftFromALargerChipIsCutToThisChip) {
  Rig r;
  r.ChooseThroughWindow("W25x40xx");  // 512 KB, read in 4 KB blocks
  r.s.ReadLen = 2 * 1024 * 1024;
  r.ui.modal_result = true;
  FillUnit(r.unit1, 5);
  app::SpeedButtonRDClick(r.s);
  ASSERT_GE(r.Run(), 0);
  EXPECT_EQ(r.s.ReadLen, 512u * 1024);
  const auto& got = r.unit1.Received();
  const auto reads = std::count_if(got.begin(), got.end(),
                                   [](const sim::ReceivedPacket& p) { return p.code == 0x9B; });
  EXPECT_EQ(reads, 128);
  EXPECT_EQ(r.ChannelLines(0).back(), kSucceeded);
}

TEST(BlockRead, AWholeDataFlashKeepsEveryPageAndItsSpareBytes) {
  Rig r;
  r.ChooseThroughWindow("AT45DB16E");
  r.unit1.SetChip(32, r.s.Chip.ChipSize);
  FillUnit(r.unit1, 11);
  app::SpeedButtonRDClick(r.s);
  ASSERT_GE(r.Run(), 0);
  ASSERT_EQ(r.ChannelLines(0).back(), kSucceeded);
  EXPECT_TRUE(r.unit1.Violations().empty()) << r.unit1.Violations().front();

  const auto main = r.s.Data.DataBuf.View(0, base::kSpareArea);
  EXPECT_TRUE(std::equal(main.begin(), main.end(), r.unit1.Memory().begin()));
  const size_t spare_bytes = 4096 * base::kPageSpare;
  const auto spare = r.s.Data.DataBuf.View(base::kSpareArea, spare_bytes);
  EXPECT_TRUE(std::equal(spare.begin(), spare.end(), r.unit1.Spare().begin()));
}

}  // namespace
}  // namespace nxtest
