// Production rows as real operations end on both channels: what each row holds, for
// passes, failures, time-outs, serial numbers and chips a unit programs on its own.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/commands_production.h"
#include "data/range_sums.h"
#include "link/discovery.h"
#include "rig.h"
#include "session/production_record.h"

namespace nxtest {
namespace {

// 16 blocks of 4096 bytes, the step in which the tests below count partial progress.
constexpr uint32_t kChipBytes = 64 * 1024;

class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows go to this sink through a plain pointer. A test can clear it to switch recording off.
    s.Rec.Sink = &sink;
    s.Rec.Station = "line3-station7";
    const char* ports[] = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
    const char* units[] = {"VarnixNX-Plus V3.05", "VarnixNX-Plus V3.06"};
    // No search runs in these tests, so the port and unit names that the rows repeat are given by
    // hand.
    for (int n = 0; n < 2; ++n) {
      s.Rec.Ch[n].Port = ports[n];
      s.Rec.Ch[n].Programmer = units[n];
    }
    ChooseChip(s, "W25x05xx");
    LoadPattern(s, kChipBytes, 7);
    s.Rec.DataSource = "image.bin";
    // Answers dialogs at once, so a command that opens one can run to its end. Any dialog other
    // than the read size gets the address write answer.
    rig.ui.on_modal = [this](seams::Dialog d) {
      return d == seams::Dialog::ReadSize ? AnswerReadSize(s, false)
                                          : AnswerAddressWrite(s, "0x10", "AB CD");
    };
  }
  // The command, `ms` on the clock, then every reply and tick until both channels rest.
  void Run(const std::function<void(session::Session&)>& command, int64_t ms = 1250) {
    // The order fixes the duration: the command starts at the old time, the clock moves on, and
    // only then do the replies arrive. Rows therefore show exactly `ms`, 1250 unless a test says
    // otherwise.
    command(s);
    rig.platform.utc_ms += ms;
    ASSERT_GE(rig.Run(), 0);
  }
  // Takes the channel as rows number it, from 1, and gives its first row, so a later run's rows
  // must be reached by index. The fallback needs at least one row; callers assert the row count
  // first.
  const seams::ProductionRow& RowOf(int channel) const {
    for (const auto& row : sink.rows) {
      if (row.Channel == channel) return row;
    }
    ADD_FAILURE() << "no row of channel " << channel;
    return sink.rows.front();
  }

  Rig rig;
  session::Session& s = rig.s;
  FakeRecordSink sink;
};

TEST_F(Records, TwoChannelAutoGivesOnePassingAndOneFailingRow) {
  // The other channel must not be touched by this failure, so both rows are checked in full
  // contrast: one whole chip against five blocks.
  rig.unit2.faults.error_at = 5;  // five blocks pass, the sixth fails
  rig.unit2.faults.error_code = 0x2D;
  Run(app::SpdBtnAutoPClick);

  ASSERT_EQ(sink.rows.size(), 2u);
  const auto& pass = RowOf(1);
  EXPECT_EQ(pass.TimeUtc, "2026-12-15T14:05:10.250Z");
  EXPECT_EQ(pass.Station, "line3-station7");
  EXPECT_EQ(pass.Port, "/dev/ttyUSB0");
  EXPECT_EQ(pass.Programmer, "VarnixNX-Plus V3.05");
  EXPECT_EQ(pass.Chip, "W25x05xx");
  EXPECT_EQ(pass.Family, s.Chip.ChipFamily);
  EXPECT_EQ(pass.Op, seams::Operation::Auto);
  EXPECT_TRUE(pass.Ok);
  // A pass carries code 0, which differs from the empty code of a time-out.
  EXPECT_EQ(pass.ResultCode, 0);
  EXPECT_EQ(pass.Message, "操作成功！");
  EXPECT_EQ(pass.DataSource, "image.bin");
  EXPECT_EQ(pass.DataSum, s.Data.ChipAcc16);
  EXPECT_EQ(pass.DataCheck, s.Data.ChipCrc16);
  EXPECT_FALSE(pass.SerialNumber);
  EXPECT_EQ(pass.Bytes, kChipBytes);
  EXPECT_EQ(pass.DurationMs, 1250);
  EXPECT_FALSE(pass.Offline);

  const auto& fail = RowOf(2);
  EXPECT_EQ(fail.Port, "/dev/ttyUSB1");
  EXPECT_EQ(fail.Op, seams::Operation::Auto);
  EXPECT_FALSE(fail.Ok);
  EXPECT_EQ(fail.ResultCode, 0x2D);
  EXPECT_EQ(fail.Message, "写Flash Memory错误！");
  // 20480 bytes: the block that was refused does not count.
  EXPECT_EQ(fail.Bytes, 5 * 4096);
  EXPECT_EQ(fail.DataSource, "image.bin");
}

// A failed verify's row waits for the chip read back and carries the cause and where.
TEST_F(Records, AFailedVerifyCarriesTheCauseAndTheFirstDifferingAddress) {
  rig.unit2.faults.chip_fault = sim::ChipFault::BlocksLeftErased;
  Run(app::SpdBtnAutoPClick);

  ASSERT_EQ(sink.rows.size(), 2u);
  EXPECT_TRUE(RowOf(1).Ok);
  const auto& fail = RowOf(2);
  EXPECT_FALSE(fail.Ok);
  EXPECT_EQ(fail.ResultCode, 0x34);
  EXPECT_EQ(fail.Message, "芯片校验和不正确！1 个块整块为 0xFF，未写入，首个不同地址 0x00001000");
}

TEST_F(Records, ATimeOutIsAFailureWithoutADeviceCode) {
  // Replies 0, 1 and 2 arrive and then nothing more, which makes 12288 acknowledged bytes.
  rig.unit1.faults.silent_from = 3;
  // Leaves channel 2 out of the operation, so that exactly one row is expected.
  rig.LeaveUnidentified(1);
  Run(app::SpdBtnProgClick);

  ASSERT_EQ(sink.rows.size(), 1u);
  const auto& row = sink.rows[0];
  EXPECT_EQ(row.Op, seams::Operation::Program);
  EXPECT_FALSE(row.Ok);
  // No reply means no code at all, and not a code of 0.
  EXPECT_FALSE(row.ResultCode);
  EXPECT_EQ(row.Message, "芯片1 ：操作超时！");
  EXPECT_EQ(row.Bytes, 3 * 4096);  // the blocks the unit acknowledged
}

TEST_F(Records, EachChipCarriesTheSerialNumberItWasGiven) {
  auto& c = s.Ctl;
  c.CheckBoxSN.Checked = true;
  app::CheckBoxSNClick(s);
  c.ChkBoxPCSN.Checked = true;
  c.SNEdit.Text = "1000";
  c.GainEdit.Text = "3";
  c.AddrEdit.Text = "0x20";
  Run(app::SpdBtnAutoPClick);
  Run(app::SpdBtnAutoPClick);
  rig.LeaveUnidentified(1);
  Run(app::SpdBtnVerifyClick);
  Run(app::BlankCheck1Click);

  ASSERT_EQ(sink.rows.size(), 6u);
  EXPECT_EQ(RowOf(1).SerialNumber, 1000u);
  EXPECT_EQ(RowOf(2).SerialNumber, 1003u);
  EXPECT_EQ(sink.rows[2].SerialNumber, 1006u);
  EXPECT_EQ(sink.rows[3].SerialNumber, 1009u);
  // A verify names the number of the chip it checks; a blank check has none.
  EXPECT_EQ(sink.rows[4].Op, seams::Operation::Verify);
  EXPECT_EQ(sink.rows[4].SerialNumber, 1006u);
  EXPECT_FALSE(sink.rows[5].SerialNumber);
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(sink.rows[i].Ok) << sink.rows[i].Message;
  EXPECT_EQ(sink.rows[5].ResultCode, 0x15);  // the numbered chip is not blank
}

TEST_F(Records, EachNumberedChipCarriesTheSumsOfTheDataItReceived) {
  auto& c = s.Ctl;
  c.CheckBoxSN.Checked = true;
  app::CheckBoxSNClick(s);
  c.ChkBoxPCSN.Checked = true;
  c.SNEdit.Text = "0x100";
  c.AddrEdit.Text = "0x7FF0";
  Run(app::SpdBtnAutoPClick);
  rig.LeaveUnidentified(0);
  Run(app::SpdBtnVerifyClick);

  ASSERT_EQ(sink.rows.size(), 3u);
  for (const auto& row : sink.rows) {
    const auto held = data::SumRange(
        std::span<const uint8_t>(rig.unit(row.Channel - 1).Memory().data(), kChipBytes));
    EXPECT_EQ(row.DataSum, held.Acc32 & 0xFFFF) << "channel " << row.Channel;
    EXPECT_EQ(row.DataCheck, held.Crc16) << "channel " << row.Channel;
  }
  EXPECT_NE(RowOf(1).DataCheck, RowOf(2).DataCheck);
}

struct OperationCase {
  const char* name;
  std::function<void(session::Session&)> command;
  seams::Operation op;
  // Bytes the row must report; 0 for operations that move no chip data.
  int64_t bytes;
  bool data;  // the row names the data source and its sums
  const char* message;
};

// Records already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class EveryOperation : public Records, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(EveryOperation, EndsInOneRowOfItsKind) {
  const auto& c = GetParam();
  rig.LeaveUnidentified(1);
  // 40 ms instead of the default, so the duration checked below follows this call's clock.
  Run(c.command, 40);
  ASSERT_EQ(sink.rows.size(), 1u);
  const auto& row = sink.rows[0];
  // Comparing names instead of enum values makes a failure readable.
  EXPECT_EQ(seams::OperationName(row.Op), seams::OperationName(c.op));
  EXPECT_TRUE(row.Ok) << row.Message;
  EXPECT_EQ(row.Message, c.message);
  EXPECT_EQ(row.Bytes, c.bytes);
  // Source and sums go together: a row has both or neither.
  EXPECT_EQ(row.DataSource.empty(), !c.data);
  EXPECT_EQ(row.DataSum.has_value(), c.data);
  EXPECT_EQ(row.DurationMs, 40);
}

// A read moves the whole chip yet names no source, since its data comes from the chip and not from
// the loaded buffer.
INSTANTIATE_TEST_SUITE_P(
    Commands, EveryOperation,
    ::testing::Values(OperationCase{"Download", app::SpdBtnDownLoadClick,
                                    seams::Operation::Download, kChipBytes, true, "操作成功！"},
                      OperationCase{"BlankCheck", app::BlankCheck1Click,
                                    seams::Operation::BlankCheck, 0, false, "芯片为空！"},
                      OperationCase{"Erase", app::SpdBtnEraseClick, seams::Operation::Erase, 0,
                                    false, "操作成功！"},
                      OperationCase{"Program", app::SpdBtnProgClick, seams::Operation::Program,
                                    kChipBytes, true, "操作成功！"},
                      OperationCase{"Read", app::SpeedButtonRDClick, seams::Operation::Read,
                                    kChipBytes, false, "操作成功！"},
                      OperationCase{"ChipId", app::ReadChipIDandStatus1Click,
                                    seams::Operation::ChipId, 0, false, "操作成功！"},
                      OperationCase{"AddressWrite", app::AddressWrite1Click,
                                    seams::Operation::AddressWrite, 5, false, "操作成功！"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Records, ANotBlankChipIsNoPassAndSaysWhatWasFound) {
  rig.LeaveUnidentified(1);
  Run(app::SpdBtnProgClick);
  Run(app::BlankCheck1Click);
  ASSERT_EQ(sink.rows.size(), 2u);
  EXPECT_FALSE(sink.rows[1].Ok);
  EXPECT_EQ(sink.rows[1].ResultCode, 0x15);
  EXPECT_EQ(sink.rows[1].Message, "芯片不为空！");
  EXPECT_EQ(s.Ch[0].Last.Result, session::ChannelOutcome::Kind::NotBlank);
  EXPECT_TRUE(s.Ctl.GaugeBar1.Orange);
  EXPECT_FALSE(s.Ctl.GaugeBar1.Red);
  // The check itself worked, as the log says; it counts no chip either way.
  EXPECT_EQ(s.Log.Lines().back(), "> 14:05:09 C1: 操作成功！");
  EXPECT_EQ(s.OkTotal, 1);
  EXPECT_EQ(s.NgTotal, 0);
}

TEST_F(Records, AReadMakesTheChipTheDataSourceOfWhatFollows) {
  rig.LeaveUnidentified(1);
  Run(app::SpeedButtonRDClick);
  Run(app::SpdBtnProgClick);
  ASSERT_EQ(sink.rows.size(), 2u);
  // The read replaced the buffer, so "image.bin" from SetUp no longer describes what is
  // programmed.
  EXPECT_EQ(sink.rows[1].DataSource, session::kSourceChipRead);
}

TEST_F(Records, ChipsOfAUnitOnItsOwnAreMarkedOffLineWithTheDownloadedData) {
  rig.LeaveUnidentified(0);
  rig.unit2.options.cycles = 3;
  // The second of three chips fails, counting from zero. It lands in row 2, because row 0 is the
  // download.
  rig.unit2.options.cycle_fail_at = 1;
  rig.unit2.options.cycle_fail_code = 0x34;
  Run(app::SpdBtnDownLoadClick);
  // Kept now, because the window's chip and data may change the session's sum before the rows
  // arrive.
  const uint32_t downloaded_sum = s.Data.ChipAcc16;
  // The window moves on to another chip and file; the unit keeps what it took.
  ChooseChip(s, "AT24C01");
  s.Rec.DataSource = "other.hex";
  while (rig.unit2.RunCycle()) {
    rig.platform.utc_ms += 700;
    rig.Deliver();
  }

  // One row for the download and one for each of the three chips.
  ASSERT_EQ(sink.rows.size(), 4u);
  EXPECT_EQ(sink.rows[0].Op, seams::Operation::Download);
  for (size_t i = 1; i < 4; ++i) {
    const auto& row = sink.rows[i];
    EXPECT_EQ(row.Op, seams::Operation::OfflineResult);
    EXPECT_TRUE(row.Offline);
    EXPECT_EQ(row.Channel, 2);
    EXPECT_EQ(row.Chip, "W25x05xx");
    // Each row must describe the data the unit holds, taken at the download, and not the window's
    // present "other.hex".
    EXPECT_EQ(row.DataSource, "image.bin");
    EXPECT_EQ(row.DataSum, downloaded_sum);
    // The unit programs from its own copy, so no bytes are counted for these chips.
    EXPECT_EQ(row.Bytes, 0);
  }
  EXPECT_TRUE(sink.rows[1].Ok);
  // A pass reported by a unit on its own carries 0x06, where an ordinary pass carries 0.
  EXPECT_EQ(sink.rows[1].ResultCode, 0x06);
  EXPECT_EQ(sink.rows[1].Message, "Channel 2 : Progrmming Completed : Successed!");
  EXPECT_FALSE(sink.rows[2].Ok);
  EXPECT_EQ(sink.rows[2].ResultCode, 0x34);
  EXPECT_EQ(sink.rows[2].Message, "Channel 2 : Progrmming Completed : Failed : Error=0x34!");
}

struct OfflineNumberCase {
  const char* name;
  bool numbers_on;
  int count_limit;  // 0: none
  std::vector<std::optional<uint32_t>> serials;
};

class OfflineNumbers : public Records, public ::testing::WithParamInterface<OfflineNumberCase> {};

// Channel 2's unit starts one step after the counter and steps once per chip, good or bad.
TEST_P(OfflineNumbers, EachChipOfAUnitOnItsOwnCarriesItsPlaceInTheRange) {
  const auto& p = GetParam();
  auto& c = s.Ctl;
  c.CheckBoxSN.Checked = p.numbers_on;
  app::CheckBoxSNClick(s);
  c.SNEdit.Text = "0x500";
  c.GainEdit.Text = "2";
  c.AddrEdit.Text = "0x20";
  c.ChkBoxNumb.Checked = p.count_limit > 0;
  c.SpinEditNumb.Value = p.count_limit;
  rig.LeaveUnidentified(0);
  rig.unit2.options.cycles = 3;
  rig.unit2.options.cycle_fail_at = 1;
  rig.unit2.options.cycle_fail_code = 0x34;
  Run(app::SpdBtnDownLoadClick);
  while (rig.unit2.RunCycle()) {
    rig.platform.utc_ms += 700;
    rig.Deliver();
  }
  ASSERT_EQ(sink.rows.size(), 4u);
  EXPECT_FALSE(sink.rows[0].SerialNumber);  // the download made no chip
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(sink.rows[i + 1].SerialNumber, p.serials[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, OfflineNumbers,
    ::testing::Values(
        OfflineNumberCase{"NumbersOff", false, 0, {std::nullopt, std::nullopt, std::nullopt}},
        OfflineNumberCase{"OpenRange", true, 0, {0x502u, 0x504u, 0x506u}},
        OfflineNumberCase{"TwoNumbers", true, 2, {0x502u, 0x504u, std::nullopt}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Records, AnOperationThatNeverEndsIsRecordedUnfinished) {
  rig.LeaveUnidentified(1);
  // Silent from the first reply, so the program operation can get no result.
  rig.unit1.faults.silent_from = 0;
  app::SpdBtnProgClick(s);
  // The port reports an error: the channel is free again though no result came.
  link::SPxComm1ReceiveError(s);
  // The unit answers again, so the erase can pass. Its row must come after the unfinished one and
  // not replace it.
  rig.unit1.faults = {};
  Run(app::SpdBtnEraseClick);
  // The count of replies already sent is the index of the next one, so the silence begins with the
  // verify.
  rig.unit1.faults.silent_from = rig.unit1.RepliesSent();
  app::SpdBtnVerifyClick(s);
  // The verify is still open here; closing the records is what writes its row.
  session::CloseOpenRecords(s);  // the program ends

  ASSERT_EQ(sink.rows.size(), 3u);
  EXPECT_EQ(sink.rows[0].Op, seams::Operation::Program);
  EXPECT_FALSE(sink.rows[0].Ok);
  EXPECT_EQ(sink.rows[0].Message, "操作未完成！");
  EXPECT_EQ(sink.rows[1].Op, seams::Operation::Erase);
  EXPECT_TRUE(sink.rows[1].Ok);
  EXPECT_EQ(sink.rows[2].Op, seams::Operation::Verify);
  EXPECT_EQ(sink.rows[2].Message, "操作未完成！");
}

TEST_F(Records, ASessionWithoutASinkRecordsNothing) {
  // The operation must still run to its end without a sink; only the rows are missing.
  s.Rec.Sink = nullptr;
  Run(app::SpdBtnAutoPClick);
  EXPECT_TRUE(sink.rows.empty());
  s.Rec.Sink = &sink;
  Run(app::SpdBtnAutoPClick);
  // Setting the sink again is enough to resume, with one row per channel and none from the run
  // before.
  EXPECT_EQ(sink.rows.size(), 2u);
}

TEST(UtcIsoTime, KeepsMillisecondsAndCountsBackBefore1970) {
  EXPECT_EQ(session::UtcIsoTime(1797343509123), "2026-12-15T14:05:09.123Z");
  EXPECT_EQ(session::UtcIsoTime(0), "1970-01-01T00:00:00.000Z");
  // One millisecond before the epoch belongs to second -1 with 999 ms, so the division must round
  // down. Rounding towards zero would give second 0 and -1 ms.
  EXPECT_EQ(session::UtcIsoTime(-1), "1969-12-31T23:59:59.999Z");
}

}  // namespace
}  // namespace nxtest
