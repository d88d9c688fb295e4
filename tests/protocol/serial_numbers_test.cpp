// On-line serial numbers: what each unit's chip holds at the number's address after a run,
// and which number comes next.
#include "link/serial_numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/commands.h"
#include "app/commands_production.h"
#include "rig.h"
#include "session/channel_state.h"

namespace nxtest {
namespace {

// Runs whole operations on both units with serial numbers switched on. A test calls Chip first,
// since the units and the buffer take their size from the chosen chip, then NumbersOn, and then
// starts an operation.
class SerialNumbers : public ::testing::Test {
 protected:
  void Chip(const char* caption, uint32_t size = 0) {
    if (size) {
      ChooseChip(s, caption, size);
    } else {
      ChooseChip(s, caption);
    }
    // The units get the family and size the session settled on, so the catalogue's own size is
    // followed when none is given.
    for (int n = 0; n < 2; ++n) rig.unit(n).SetChip(s.Chip.ChipFamily, s.Chip.ChipSize);
    LoadPattern(s, s.Chip.ChipSize, 17);
  }
  void NumbersOn(const char* value, const char* step, const char* address, bool big = false) {
    auto& c = s.Ctl;
    c.CheckBoxSN.Checked = true;
    app::CheckBoxSNClick(s);
    c.ChkBoxPCSN.Checked = true;
    // The fields are filled after the click handler has run, so the test's values stand whatever
    // the handler puts there.
    c.SNEdit.Text = value;
    c.GainEdit.Text = step;
    c.AddrEdit.Text = address;
    c.SNOrderChk.Checked = big;
  }
  std::array<uint8_t, 4> ChipAt(int n, uint32_t address) const {
    const auto& m = rig.unit(n).Memory();
    std::array<uint8_t, 4> b{};
    // Bytes past the end of the chip read as 0xFF, so an address near the end stays within the
    // memory.
    for (size_t i = 0; i < 4; ++i) b[i] = address + i < m.size() ? m[address + i] : 0xFF;
    return b;
  }
  std::array<uint8_t, 4> BufferAt(uint32_t address) const {
    std::array<uint8_t, 4> b{};
    for (size_t i = 0; i < 4; ++i) b[i] = s.Data.DataBuf.At(address + i);
    return b;
  }
  // The final success line alone is not enough; the unit must also have recorded no violation.
  bool Succeeded(int n) const {
    const auto lines = rig.ChannelLines(n);
    return !lines.empty() && lines.back() == "操作成功！" && rig.unit(n).Violations().empty();
  }
  void RunAuto() {
    app::SpdBtnAutoPClick(s);
    ASSERT_GE(rig.Run(), 0);
  }

  Rig rig;
  session::Session& s = rig.s;
};

struct FamilyCase {
  const char* caption;
  uint32_t size;  // 0: the catalogue's
  const char* address;
  // The same place as the text in address, which may be written in decimal: "16" is byte 0x10.
  uint32_t at;
  bool big_endian;
};

class EveryFamily : public SerialNumbers, public ::testing::WithParamInterface<FamilyCase> {};

// Channel 2's chip takes the next number in its blocks or bursts, and still verifies.
TEST_P(EveryFamily, TwoChannelsGetTwoNumbersAndTheCountMovesTwoSteps) {
  const auto& c = GetParam();
  Chip(c.caption, c.size);
  NumbersOn("0x12345678", "0x10", c.address, c.big_endian);
  RunAuto();
  ASSERT_TRUE(Succeeded(0));
  ASSERT_TRUE(Succeeded(1));
  EXPECT_EQ(ChipAt(0, c.at), nx::link::BytesOf(0x12345678, c.big_endian));
  // The second channel gets the start plus one step, 0x12345678 + 0x10 = 0x12345688, and the next
  // free number is 0x12345698.
  EXPECT_EQ(ChipAt(1, c.at), nx::link::BytesOf(0x12345688, c.big_endian));
  // The buffer keeps the first channel's number, so the second chip's number has to be put in on
  // its way out and allowed for again when verifying.
  EXPECT_EQ(BufferAt(c.at), nx::link::BytesOf(0x12345678, c.big_endian));
  EXPECT_EQ(s.Ctl.SNEdit.Text, "0x12345698");
  EXPECT_EQ(s.OkTotal, 2);
  // Apart from the number both chips hold the buffer.
  auto one = rig.unit(0).Memory(), two = rig.unit(1).Memory();
  // Copying the first chip's number over the second's removes the one permitted difference, so the
  // rest can be compared whole.
  for (uint32_t i = 0; i < 4; ++i) two[c.at + i] = one[c.at + i];
  EXPECT_EQ(one, two);
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, s.Chip.ChipSize));
}

// The rows place the four bytes where they can be split: 0x0FFE to 0x1001 crosses 0x1000, 0x7FFE
// to 0x8001 crosses 0x8000, and 0x1FE to 0x201 crosses 0x200. Others sit at or near the end of the
// chip.
INSTANTIATE_TEST_SUITE_P(
    Families, EveryFamily,
    ::testing::Values(FamilyCase{"W25x05xx", 0, "0xFFF0", 0xFFF0, true},
                      FamilyCase{"W25x05xx", 0, "0x0FFE", 0x0FFE, false},  // across two blocks
                      FamilyCase{"W25x80xx", 0, "0x7FFE", 0x7FFE, true},   // across two bursts
                      FamilyCase{"W25x80xx", 0, "0xFFFF0", 0xFFFF0, false},
                      FamilyCase{"AT45DB16E", 64 * 1024, "0x1FE", 0x1FE, false},  // two pages
                      FamilyCase{"24xx16", 0, "0x7FC", 0x7FC, true},
                      FamilyCase{"24xx16", 0, "16", 16, false}));

class OneChannel : public SerialNumbers, public ::testing::WithParamInterface<int> {};

// The channel working alone takes the current number, the buffer's, and steps once a run.
TEST_P(OneChannel, TakesTheCurrentNumberAndStepsOncePerRun) {
  const int alone = GetParam();
  Chip("W25x05xx");
  // Subtracting from 1 picks the other channel, so each row tests one channel working alone.
  rig.LeaveUnidentified(1 - alone);
  NumbersOn("0x00000001", "0x01", "0xFFF0");
  RunAuto();
  EXPECT_EQ(ChipAt(alone, 0xFFF0), nx::link::BytesOf(1, false));
  EXPECT_EQ(s.Ctl.SNEdit.Text, "0x00000002");
  RunAuto();
  // The second run starts from the number the first one left in the field, without the test
  // setting it again.
  EXPECT_EQ(ChipAt(alone, 0xFFF0), nx::link::BytesOf(2, false));
  EXPECT_EQ(s.Ctl.SNEdit.Text, "0x00000003");
}

INSTANTIATE_TEST_SUITE_P(Channels, OneChannel, ::testing::Values(0, 1),
                         [](const auto& p) { return "Channel" + std::to_string(p.param + 1); });

// Numbers never pass 0xFFFFFFFF: a run that would need one beyond it (a chip's, or the next
// number after the last chip) starts no chip and says which start still fits.
struct WrapCase {
  const char* name;
  const char* start;
  const char* step;
  bool both_channels;
  bool download;      // a download with the units counting 10 chips each
  const char* box;    // empty: the run starts
  const char* after;  // SNEdit afterwards
};

class NearTheTop : public SerialNumbers, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(NearTheTop, ARunPastTheTopStartsNothing) {
  const auto& c = GetParam();
  Chip("24xx16");
  if (!c.both_channels) rig.LeaveUnidentified(1);
  NumbersOn(c.start, c.step, "0x10");
  if (c.download) {
    s.Ctl.ChkBoxNumb.Checked = true;
    s.Ctl.SpinEditNumb.Value = 10;
    app::SpdBtnDownLoadClick(s);
    ASSERT_GE(rig.Run(), 0);
  } else {
    RunAuto();
  }
  const bool refused = *c.box != 0;
  if (refused) {
    EXPECT_EQ(rig.ui.error_boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(rig.Lines().back(), c.box);
  } else {
    EXPECT_TRUE(rig.ui.error_boxes.empty()) << rig.ui.error_boxes.front();
  }
  for (int n = 0; n < (c.both_channels ? 2 : 1); ++n) {
    EXPECT_EQ(rig.ChannelLines(n).empty(), refused) << "channel " << n + 1;
  }
  EXPECT_EQ(s.Ctl.SNEdit.Text, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NearTheTop,
    ::testing::Values(
        WrapCase{"SecondChipWouldTakeZero", "0xFFFFFFFF", "0x01", true, false,
                 "序列号会超过 0xFFFFFFFF，操作未开始：从 0xffffffff 起本次需要 2 个序列号（增量 "
                 "0x1），连同之后的下一个序列号需到 0x100000001。请把序列号初值改为 0xfffffffd "
                 "或更小！",
                 "0xFFFFFFFF"},
        WrapCase{"NextNumberWouldBeZero", "0xFFFFFFFE", "0x01", true, false,
                 "序列号会超过 0xFFFFFFFF，操作未开始：从 0xfffffffe 起本次需要 2 个序列号（增量 "
                 "0x1），连同之后的下一个序列号需到 0x100000000。请把序列号初值改为 0xfffffffd "
                 "或更小！",
                 "0xFFFFFFFE"},
        WrapCase{"TwoChipsJustFit", "0xFFFFFFFD", "0x01", true, false, "", "0xffffffff"},
        WrapCase{"OneChipWithABigStep", "0xFFFF0000", "0xFFFF", false, false, "", "0xffffffff"},
        WrapCase{"OneChipOneStepTooFar", "0xFFFF0001", "0xFFFF", false, false,
                 "序列号会超过 0xFFFFFFFF，操作未开始：从 0xffff0001 起本次需要 1 个序列号（增量 "
                 "0xffff），连同之后的下一个序列号需到 0x100000000。请把序列号初值改为 "
                 "0xffff0000 或更小！",
                 "0xFFFF0001"},
        // Unit 1 numbers FFFFFFD0 + 2k, unit 2 FFFFFFD1 + 2k, k < 10.
        WrapCase{"DownloadRangesFit", "0xFFFFFFD0", "0x01", true, true, "", "0xFFFFFFD0"},
        WrapCase{"DownloadRangesPassTheTop", "0xFFFFFFF0", "0x01", true, true,
                 "序列号会超过 0xFFFFFFFF，操作未开始：从 0xfffffff0 起本次需要 20 个序列号（增量 "
                 "0x1），连同之后的下一个序列号需到 0x100000004。请把序列号初值改为 0xffffffeb "
                 "或更小！",
                 "0xFFFFFFF0"},
        WrapCase{"DownloadStepWiderThanTheUnitsKeep", "0x0", "0x8000", true, true,
                 "序列号步长 0x10000（增量 0x8000 × 2 台编程器）超过 0xFFFF，编程器无法按此步长"
                 "递增，下载未开始。请把序列号增量改为 0x7fff 或更小！",
                 "0x0"}),
    [](const auto& p) { return std::string(p.param.name); });

struct FailCase {
  int failing;            // channel whose verify reports an error
  const char* want_next;  // after SnValue 0x100, step 4
};

class AFailedChip : public SerialNumbers, public ::testing::WithParamInterface<FailCase> {};

// A failed chip's number may come again, a good chip's never.
TEST_P(AFailedChip, NextIsOnePastTheHighestGoodChip) {
  Chip("W25x05xx");
  NumbersOn("0x100", "4", "0x20");
  // 16 program replies, then the verify reply.
  rig.unit(GetParam().failing).faults.error_at = 16;
  rig.unit(GetParam().failing).faults.error_code = sim::Unit::kVerifyFailed;
  RunAuto();
  EXPECT_FALSE(Succeeded(GetParam().failing));
  EXPECT_TRUE(Succeeded(1 - GetParam().failing));
  // The chips take 0x100 and 0x104. If the second fails, the highest good number is 0x100 and
  // 0x104 comes next; if the first fails, 0x104 is in use, so the count goes to 0x108 and 0x100 is
  // skipped.
  EXPECT_EQ(s.Ctl.SNEdit.Text, GetParam().want_next);
  EXPECT_EQ(s.OkTotal, 1);
}

INSTANTIATE_TEST_SUITE_P(Channels, AFailedChip,
                         ::testing::Values(FailCase{1, "0x00000104"}, FailCase{0, "0x00000108"}));

TEST_F(SerialNumbers, ProgramThenVerifyCountsEachChipOnceAndChannelTwoVerifies) {
  Chip("W25x05xx");
  NumbersOn("0x00000001", "0x01", "0x100", true);
  app::SpdBtnProgClick(s);
  ASSERT_GE(rig.Run(), 0);
  EXPECT_EQ(ChipAt(1, 0x100), nx::link::BytesOf(2, true));
  // Programming alone leaves the count where it was, so the verify that follows still expects 1
  // and 2 on the chips. That verify then moves the count by two steps.
  EXPECT_EQ(s.Ctl.SNEdit.Text, "0x00000001");
  app::SpdBtnVerifyClick(s);
  ASSERT_GE(rig.Run(), 0);
  EXPECT_TRUE(Succeeded(0));
  EXPECT_TRUE(Succeeded(1));
  EXPECT_EQ(s.Ctl.SNEdit.Text, "0x00000003");
}

TEST_F(SerialNumbers, AVerifyOnItsOwnStepsOncePerChannel) {
  Chip("24xx16");
  NumbersOn("0x00000001", "0x01", "0x10");
  // The memories are filled straight from the buffer, so no programming run comes before the
  // verify.
  for (int n = 0; n < 2; ++n) {
    auto& m = rig.unit(n).Memory();
    auto buf = s.Data.DataBuf.View(0, 2048);
    std::copy(buf.begin(), buf.end(), m.begin());
  }
  app::SpdBtnVerifyClick(s);
  ASSERT_GE(rig.Run(), 0);
  EXPECT_EQ(s.Ctl.SNEdit.Text, "0x00000003");
}

TEST_F(SerialNumbers, AChipBusyWithANumberKeepsItFromTheOtherChannel) {
  Chip("W25x05xx");
  NumbersOn("0x00000001", "0x01", "0xFFF0");
  rig.LeaveUnidentified(1);
  // Nothing is delivered between the two clicks, so the first channel is still busy with its
  // number when the second one starts.
  app::SpdBtnAutoPClick(s);  // channel 1 takes 1 and awaits its first reply
  // The channel is connected again by hand, and the count has to be raised along with the flag.
  s.Ch[1].Connected = 1;
  s.ConnectedCount = 2;
  app::SpdBtnAutoPClick(s);  // channel 2 alone
  ASSERT_GE(rig.Run(), 0);
  EXPECT_TRUE(Succeeded(0));
  EXPECT_TRUE(Succeeded(1));
  EXPECT_EQ(ChipAt(0, 0xFFF0), nx::link::BytesOf(1, false));
  EXPECT_EQ(ChipAt(1, 0xFFF0), nx::link::BytesOf(2, false));
  // The numbers 1 and 2 are both in use by now, so 3 is next although the channels were started
  // separately.
  EXPECT_EQ(s.Ctl.SNEdit.Text, "0x00000003");
}

struct RefusedCase {
  const char* name;
  bool serial_box;  // CheckBoxSN ticked; clear gives the address -1
  const char* address;
  const char* said;  // in a failure line and a box when refused, in the log when off
};

class RefusedPlace : public SerialNumbers, public ::testing::WithParamInterface<RefusedCase> {};

// With serial numbers on, a number that cannot be placed starts no chip: programmed, it
// would leave without its number while the counter moved on. Off, the chips take the data.
TEST_P(RefusedPlace, StartsNoChipWithNumbersOnAndWritesNothing) {
  const auto& c = GetParam();
  Chip("W25x05xx");
  NumbersOn("0x12345678", "1", c.address);
  // NumbersOn ticks the box, so the row's own setting has to come after it.
  s.Ctl.CheckBoxSN.Checked = c.serial_box;
  // A copy is needed because a view would show later changes to the buffer and then compare equal
  // to itself.
  const auto before = std::vector<uint8_t>(s.Data.DataBuf.View(0, 0x10000).begin(),
                                           s.Data.DataBuf.View(0, 0x10000).end());
  // The lines and packets present before the run are counted, so that only what the run adds is
  // judged.
  const auto lines = s.Log.Lines().size();
  const auto packets = rig.unit1.Received().size() + rig.unit2.Received().size();
  RunAuto();
  const auto after = s.Data.DataBuf.View(0, 0x10000);
  EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin()));
  bool said = false;
  for (size_t i = lines; i < s.Log.Lines().size(); ++i) {
    said |= s.Log.Lines()[i].find(c.said) != std::string::npos;
  }
  EXPECT_TRUE(said);
  // With the box clear the run goes ahead: both chips take the plain buffer, and the log merely
  // mentions that no number was written.
  if (!c.serial_box) {
    EXPECT_TRUE(Succeeded(0));
    EXPECT_TRUE(Succeeded(1));
    EXPECT_TRUE(rig.ChipMatchesBuffer(1, 0x10000));
    return;
  }
  EXPECT_EQ(rig.unit1.Received().size() + rig.unit2.Received().size(), packets);
  EXPECT_TRUE(rig.ChannelLines(0).empty());
  EXPECT_TRUE(rig.ChannelLines(1).empty());
  EXPECT_EQ(s.Log.Kinds().back(), session::LineKind::Failure);
  ASSERT_EQ(rig.ui.error_boxes.size(), 1u);
  EXPECT_NE(rig.ui.error_boxes[0].find(c.said), std::string::npos);
  // A refused run uses up no number.
  EXPECT_EQ(s.Ctl.SNEdit.Text, "0x12345678");
  EXPECT_FALSE(rig.Busy(0) || rig.Busy(1));
}

// The address of the number's last byte is the first plus 3. From 0xFFFD that is 0x10000, one past
// the chip's last byte 0xFFFF. Negative and very large addresses are reported as unsigned 32-bit
// values, so -100 appears as 0xffffff9c to 0xffffff9f.
INSTANTIATE_TEST_SUITE_P(
    Addresses, RefusedPlace,
    ::testing::Values(
        RefusedCase{"SerialNumbersOff", false, "0xFFF0", "序列号未写入"},
        RefusedCase{"MinusOne", true, "-1", "序列号地址为 -1，请设置芯片范围内的序列号地址"},
        RefusedCase{"LastByteBeyondTheChip", true, "0xFFFD",
                    "地址 0x0000fffd 至 0x00010000 超出芯片范围 0x00000000 至 0x0000ffff"},
        RefusedCase{"FarBeyond", true, "0x7FFFFFFF", "地址 0x7fffffff 至 0x80000002"},
        RefusedCase{"Negative", true, "-100", "地址 0xffffff9c 至 0xffffff9f"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace nxtest
