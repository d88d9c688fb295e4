// Comparing a chip with the buffer: the chip is read as Read reads it, on the channel
// chosen, and only counted against the buffer; whatever cuts the read short is a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "chips/chip_selection.h"
#include "data/checksums.h"
#include "link/compare_read.h"
#include "link/discovery.h"
#include "link/receive_path.h"
#include "rig.h"

namespace nxtest {
namespace {

using session::CompareOutcome;

// Derives the byte from its address alone, so a test can recompute the expected value instead of
// keeping a copy. The unsigned products wrap at 32 bits, and the top byte of the last one is
// taken: address 0 gives x = 11, the shift changes nothing, and the result is 0xC1.
uint8_t PatternByte(uint64_t a) {
  uint32_t x = static_cast<uint32_t>(a) * 2654435761u + 11;
  x ^= x >> 15;
  return static_cast<uint8_t>(x * 2246822519u >> 24);
}

// The same pattern in the buffer (as a load leaves it) and in the unit's chip.
void LoadBoth(Rig& r, int n) {
  // Needs a chip chosen beforehand, since ChipSize bounds the fill.
  for (uint32_t a = 0; a < r.s.Chip.ChipSize; ++a) r.s.Data.DataBuf.Set(a, PatternByte(a));
  r.s.DataLoaded = 1;
  // Follows the fill, because sums taken earlier would describe the previous contents.
  data::UpdateChecksums(r.s);
  auto& memory = r.unit(n).Memory();
  // Grows the unit's memory when it is smaller than the chip but never shrinks it; the loop below
  // then fills all of it, beyond ChipSize too.
  memory.resize(std::max<size_t>(memory.size(), r.s.Chip.ChipSize));
  for (size_t a = 0; a < memory.size(); ++a) memory[a] = PatternByte(a);
}

// Delivers, tests, then ticks, so a condition met by the first delivery costs no tick. Giving up
// after max_ticks turns a command that never ends into a failed test instead of an endless loop.
bool RunUntil(Rig& r, const std::function<bool()>& done, int max_ticks = 60000) {
  for (int t = 0; t < max_ticks; ++t) {
    r.Deliver();
    if (done()) return true;
    r.Tick();
  }
  return false;
}

// An idle session also has a negative Channel, so that alone can't show that a comparison took
// place. The Ended counter must also have moved from the value the caller noted before the click.
bool Ended(const Rig& r, uint32_t before) {
  return r.s.Cmp.Ended != before && r.s.Cmp.Channel < 0;
}

struct Buffers {
  std::vector<uint8_t> bytes;
  uint32_t crc;
  uint32_t acc;
};

// The bytes go into a vector of their own, so later changes to the buffer can't alter the
// snapshot.
Buffers Keep(const Rig& r) {
  const auto view = r.s.Data.DataBuf.View(0, r.s.Chip.ChipSize);
  return {{view.begin(), view.end()}, r.s.Data.ChipCrc16, r.s.Data.ChipAcc32};
}

// The addresses in flipped must ascend, because the test matches them one by one with the recorded
// differences, and there must be no more of them than a comparison lists.
struct Case {
  const char* name;
  const char* chip;
  int channel;
  std::vector<uint32_t> flipped;  // chip addresses whose byte differs from the buffer
};

class CompareCases : public ::testing::TestWithParam<Case> {};

TEST_P(CompareCases, CountsTheDifferingBytesAndLeavesTheBufferAlone) {
  const Case& c = GetParam();
  Rig r;
  r.ChooseThroughWindow(c.chip);
  LoadBoth(r, c.channel);
  // XOR with a non-zero value is sure to change the byte, and the expected chip value can be
  // worked out again as PatternByte(a) ^ 0x5A.
  for (uint32_t a : c.flipped) r.unit(c.channel).Memory()[a] ^= 0x5A;
  const Buffers before = Keep(r);
  // Noted before the click, or a comparison that ended at once would go unseen.
  const uint32_t ended = r.s.Cmp.Ended;

  app::CompareChip1Click(r.s, c.channel);
  ASSERT_TRUE(RunUntil(r, [&] { return Ended(r, ended) && r.AtRest(); }));

  const auto& cmp = r.s.Cmp;
  EXPECT_EQ(cmp.EndedChannel, c.channel);
  EXPECT_EQ(cmp.Differing, c.flipped.size());
  EXPECT_EQ(cmp.Outcome, c.flipped.empty() ? CompareOutcome::Same : CompareOutcome::Different);
  // Stops here on a wrong size, since the loop below indexes First by the positions in flipped.
  ASSERT_EQ(cmp.First.size(), c.flipped.size());
  for (size_t i = 0; i < c.flipped.size(); ++i) {
    const uint32_t a = c.flipped[i];
    EXPECT_EQ(cmp.First[i].Address, a);
    EXPECT_EQ(cmp.First[i].Buffer, PatternByte(a));
    EXPECT_EQ(cmp.First[i].Chip, PatternByte(a) ^ 0x5A);
  }
  const Buffers after = Keep(r);
  EXPECT_TRUE(after.bytes == before.bytes) << "the buffer changed";
  EXPECT_EQ(after.crc, before.crc);
  EXPECT_EQ(after.acc, before.acc);
  // One summary line on the compared channel's line.
  const auto lines = r.ChannelLines(c.channel);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), link::CompareSummary(cmp)), 1);
  // ... and it is the result: no "操作成功！" after differing bytes, on any path.
  for (const auto& line : lines) EXPECT_EQ(line.find("操作成功"), std::string::npos) << line;
  EXPECT_TRUE(r.unit(c.channel).Violations().empty());
}

// The addresses sit on edges: 0x7FFFF, 0x1FFFFF and 0xFF are the last bytes of 512 KB, 2 MB and
// 256 byte chips, while 2047 with 2048 and 511 with 512 lie on either side of a boundary. The
// empty lists expect the outcome Same.
INSTANTIATE_TEST_SUITE_P(
    Chips, CompareCases,
    ::testing::Values(Case{"BlocksSame", "W25x40xx", 0, {}},
                      Case{"BlocksFirstAndLast", "W25x40xx", 0, {0, 0x7FFFF}},
                      Case{"BlocksOnChannel2", "W25x40xx", 1, {0x1000, 0x1001, 0x40000}},
                      Case{"RawStreamSame", "W25x16xx", 0, {}},
                      Case{"RawStreamAcrossChunks", "W25x16xx", 0, {2047, 2048, 0x1FFFFF}},
                      Case{"LargeFlashInBlocksOnChannel2", "W25x16xx", 1, {0x12345}},
                      Case{"SmallEeprom", "24xx02", 1, {0xFF}},
                      Case{"DataFlashPages", "AT45DB16E", 0, {511, 512, 0x1FFFFF}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Compare, KeepsTheFirstDifferencesAndCountsAll) {
  Rig r;
  r.ChooseThroughWindow("W25x40xx");
  LoadBoth(r, 0);
  auto& memory = r.unit(0).Memory();
  // Changes 0x100 to 0x2FF, 512 neighbouring bytes, more than the list holds. As they are
  // consecutive, the last entry kept is 0x100 + kListed - 1.
  for (uint32_t a = 0x100; a < 0x300; ++a) memory[a] ^= 0xFF;
  const uint32_t ended = r.s.Cmp.Ended;
  app::CompareChip1Click(r.s, 0);
  ASSERT_TRUE(RunUntil(r, [&] { return Ended(r, ended) && r.AtRest(); }));
  EXPECT_EQ(r.s.Cmp.Differing, 0x200u);
  ASSERT_EQ(r.s.Cmp.First.size(), session::ChipComparison::kListed);
  EXPECT_EQ(r.s.Cmp.First.front().Address, 0x100u);
  EXPECT_EQ(r.s.Cmp.First.back().Address, 0x100u + session::ChipComparison::kListed - 1);
}

// After a load that trimmed the chip range to its data, only that range is compared, as
// Verify and the sums cover it.
TEST(Compare, CoversTheChipRangeOnly) {
  Rig r;
  r.ChooseThroughWindow("W25x40xx");
  LoadBoth(r, 0);
  // Set by hand after LoadBoth, which fills by ChipSize, and the three must agree: the end address
  // is inclusive, so 0x9CFF gives a size of 0x9D00, and 40192 bytes are 39.25 KB, rounded up to
  // 40.
  r.s.Data.ChipEndAdr = 0x9CFF;
  r.s.Chip.ChipSize = 0x9D00;
  r.s.Chip.ChipSizeKB = 40;
  // One difference on the last byte inside the range and one on the first byte outside it;
  // counting exactly one at 0x9CFF proves the limit is neither short nor long.
  r.unit(0).Memory()[0x9CFF] ^= 1;
  r.unit(0).Memory()[0x9D00] ^= 1;
  const uint32_t ended = r.s.Cmp.Ended;
  app::CompareChip1Click(r.s, 0);
  ASSERT_TRUE(RunUntil(r, [&] { return Ended(r, ended) && r.AtRest(); }));
  EXPECT_EQ(r.s.Cmp.Length, 0x9D00u);
  EXPECT_EQ(r.s.Cmp.Differing, 1u);
  ASSERT_FALSE(r.s.Cmp.First.empty());
  EXPECT_EQ(r.s.Cmp.First[0].Address, 0x9CFFu);
}

// A read that does not reach the chip's end never says "same".
struct Cut {
  const char* name;
  const char* chip;
  int channel;
  std::function<void(Rig&, int)> before;  // the unit's faults, set before the command
  std::function<void(Rig&, int)> midway;  // after the first chunks have come in
};

class CompareCuts : public ::testing::TestWithParam<Cut> {};

// Hands over only the first `count` chunks the unit has sent.
void DeliverSome(Rig& r, int n, int count) {
  // Feeds ReceiveData directly without a tick, so the read is left part way. It stops early if the
  // unit has no more to hand over.
  std::vector<uint8_t> chunk;
  for (int i = 0; i < count && r.unit(n).NextChunk(chunk); ++i) link::ReceiveData(r.s, n, chunk);
}

TEST_P(CompareCuts, EndAsAFailure) {
  const Cut& c = GetParam();
  Rig r;
  r.ChooseThroughWindow(c.chip);
  LoadBoth(r, c.channel);
  const uint32_t ended = r.s.Cmp.Ended;
  // A nullptr in the table becomes an empty std::function, which must be tested before it is
  // called.
  if (c.before) c.before(r, c.channel);
  app::CompareChip1Click(r.s, c.channel);
  if (c.midway) {
    DeliverSome(r, c.channel, 3);
    // Makes sure the comparison is still running; otherwise midway would interrupt nothing.
    ASSERT_EQ(r.s.Cmp.Channel, c.channel);
    c.midway(r, c.channel);
  }
  ASSERT_TRUE(RunUntil(r, [&] { return Ended(r, ended) && r.AtRest(); }));
  EXPECT_EQ(r.s.Cmp.Outcome, CompareOutcome::Failed);
  EXPECT_EQ(r.s.Cmp.EndedChannel, c.channel);
  const auto lines = r.ChannelLines(c.channel);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), link::CompareSummary(r.s.Cmp)), 1);
}

void SilentAfterTwo(Rig& r, int n) {
  // Fault positions count replies from zero over the unit's life, so they are set relative to
  // those already sent: with k sent, replies k and k + 1 still come and k + 2 does not.
  r.unit(n).faults.silent_from = r.unit(n).RepliesSent() + 2;
}
void SilentAtOnce(Rig& r, int n) {
  r.unit(n).faults.silent_from = r.unit(n).RepliesSent();
}
void Ng(Rig& r, int n) {
  r.unit(n).faults.error_at = r.unit(n).RepliesSent() + 2;
  r.unit(n).faults.error_code = 0x60;
}
void StreamStops(Rig& r, int n) {
  // Stops after 64 KB of a 2 MB stream.
  r.unit(n).faults.raw_stop_after = 0x10000;
}
void Unplugged(Rig& r, int n) {
  link::RequestHangup(r.s, n);
}
void SearchedAgain(Rig& r, int n) {
  // Silenced before the search starts, so no new reply from the unit can complete the read.
  r.unit(n).faults.silent_from = r.unit(n).RepliesSent();
  link::BitBtnFindCOMClick(r.s);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CompareCuts,
    ::testing::Values(Cut{"SilentMidway", "W25x40xx", 1, SilentAfterTwo, nullptr},
                      Cut{"SilentFromTheStart", "W25x40xx", 0, SilentAtOnce, nullptr},
                      Cut{"NgReply", "W25x40xx", 0, Ng, nullptr},
                      Cut{"UnpluggedInBlocks", "W25x40xx", 1, nullptr, Unplugged},
                      Cut{"RawStreamStops", "W25x16xx", 0, StreamStops, nullptr},
                      Cut{"RawStreamSilent", "W25x16xx", 0, SilentAtOnce, nullptr},
                      Cut{"UnpluggedInRawStream", "W25x16xx", 0, nullptr, Unplugged},
                      Cut{"SearchDropsTheRead", "W25x40xx", 1, nullptr, SearchedAgain}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Compare, RefusesWithoutChipDataOrUnit) {
  struct Refusal {
    const char* name;
    std::function<void(Rig&)> set_up;
    const char* box;
  };
  // Each row supplies what the one before it lacked, so a single condition is missing each time
  // and the box names that one.
  const std::vector<Refusal> refusals{
      {"no chip", [](Rig&) {}, "请选择并确认芯片型号！"},
      {"no data", [](Rig& r) { r.ChooseThroughWindow("W25x40xx"); }, "请加载目标文件！"},
      {"no unit",
       [](Rig& r) {
         r.ChooseThroughWindow("W25x40xx");
         LoadBoth(r, 1);
         r.s.Ch[1].Connected = 0;
       },
       "请连接好设备！"},
  };
  for (const auto& refusal : refusals) {
    // A fresh rig per row keeps boxes and packets from one refusal out of the next.
    Rig r;
    refusal.set_up(r);
    app::CompareChip1Click(r.s, 1);
    EXPECT_EQ(r.s.Cmp.Channel, -1) << refusal.name;
    EXPECT_FALSE(r.Busy(1)) << refusal.name;
    ASSERT_FALSE(r.ui.info_boxes.empty()) << refusal.name;
    EXPECT_EQ(r.ui.info_boxes.back(), refusal.box) << refusal.name;
    EXPECT_TRUE(r.unit(1).Received().empty()) << refusal.name;
  }
}

TEST(Compare, OneAtATime) {
  Rig r;
  r.ChooseThroughWindow("W25x40xx");
  LoadBoth(r, 0);
  LoadBoth(r, 1);
  app::CompareChip1Click(r.s, 1);
  // Channel 1 itself is idle; it is refused because of the comparison on channel 2, which is why
  // the box names programmer 2.
  app::CompareChip1Click(r.s, 0);
  EXPECT_EQ(r.s.Cmp.Channel, 1);
  EXPECT_FALSE(r.Busy(0));
  ASSERT_FALSE(r.ui.info_boxes.empty());
  EXPECT_EQ(r.ui.info_boxes.back(), "编程器2正忙，请等待当前操作结束！");
}

// The read-size choice a compare passes by is still the read's afterwards.
TEST(Compare, LeavesTheReadLengthOfTheNextRead) {
  Rig r;
  r.ChooseThroughWindow("W25x16xx");
  LoadBoth(r, 0);
  // A length far from the chip's 2 MB, so both a comparison cut to it and a read length
  // overwritten by the comparison would show.
  r.s.ReadLen = 0x1000;
  const uint32_t ended = r.s.Cmp.Ended;
  app::CompareChip1Click(r.s, 0);
  ASSERT_TRUE(RunUntil(r, [&] { return Ended(r, ended) && r.AtRest(); }));
  EXPECT_EQ(r.s.Cmp.Outcome, CompareOutcome::Same);
  EXPECT_EQ(r.s.ReadLen, 0x1000u);
}

}  // namespace
}  // namespace nxtest
