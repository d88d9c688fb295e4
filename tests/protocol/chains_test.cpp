// Every operation chain on the good path, against two units at once: the data end up
// where they belong and the units find nothing to object to.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/commands.h"
#include "base/dataflash_pages.h"
#include "rig.h"
#include "session/channel_state.h"

namespace nxtest {
namespace {

using session::kCmdIdle;

// Runs the application's command handlers against a rig with two simulated units and checks both
// ends of the link. A test chooses a chip, puts known data into the buffer or the units' memories,
// calls a command and checks which channels became busy. It then runs the rig until it stops and
// compares log lines, gauges, received packets and memory contents with what the command should
// leave. Both channels share the session's one buffer, while memory, stored image and packet
// record belong to each unit. Data must be in place before the command, because the command starts
// its channels at once.
class Chains : public ::testing::Test {
 protected:
  // A read below family 32 asks for its size: the chip's, as the operator chooses it.
  void SetUp() override {
    // False picks the chip's size, true the loaded file's. A dialog of another kind fails the test
    // but is still answered, so the command can go on; a test that expects another dialog replaces
    // this handler.
    rig.ui.on_modal = [this](seams::Dialog d) {
      EXPECT_EQ(d, seams::Dialog::ReadSize);
      return AnswerReadSize(s, false);
    };
  }
  // Takes channel numbers from 0 and checks both channels, so one left out of the list must be
  // idle: {0} also proves that channel 2 did not start. It has to come before Run(), which lets
  // the channels finish.
  void ExpectStarted(std::initializer_list<int> channels) {
    for (int n = 0; n < 2; ++n) {
      const bool want = std::find(channels.begin(), channels.end(), n) != channels.end();
      EXPECT_EQ(rig.Busy(n), want) << "channel " << n + 1;
    }
  }
  // Both units hold the same chip with `seed`-distinct contents.
  void FillUnits(uint32_t size, uint8_t seed) {
    for (int n = 0; n < 2; ++n) {
      rig.unit(n).SetChip(s.Chip.ChipFamily, size);
      auto& m = rig.unit(n).Memory();
      // The term i * 7 alone repeats every 256 bytes; i / 251 shifts each repeat, so a misplaced
      // page shows. With seed 9 on unit 0, byte 0 is 9 and byte 256 is 1792 + 1 + 9, which is 10
      // as a byte. Adding n makes the two units differ at every address.
      for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<uint8_t>(i * 7 + i / 251 + seed + n);
      auto& spare = rig.unit(n).Spare();
      for (size_t i = 0; i < spare.size(); ++i) spare[i] = static_cast<uint8_t>(i * 3 + n);
    }
  }
  // For chains whose last line is the success line. A read that logs something after it, or a bulk
  // read that logs none, has to be checked by hand. The ASSERT here leaves this helper, not the
  // test that called it.
  void ExpectSucceeded(int n) {
    const auto& ch = s.Ch[n];
    EXPECT_EQ(ch.CurCmd, kCmdIdle) << "channel " << n + 1;
    EXPECT_EQ(ch.Busy, 0);
    const auto& gauge = n == 0 ? s.Ctl.GaugeBar1 : s.Ctl.GaugeBar2;
    EXPECT_FALSE(gauge.Red);
    EXPECT_EQ(gauge.Position, gauge.Max);
    auto lines = rig.ChannelLines(n);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "操作成功！");
    // The streamed text is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(rig.unit(n).Violations().empty())
        << "channel " << n + 1 << ": " << rig.unit(n).Violations().front();
    // The error boxes are common to both channels, so a box raised by either one fails this check.
    EXPECT_TRUE(rig.ui.error_boxes.empty());
  }
  std::vector<uint8_t> Codes(int n) const {
    std::vector<uint8_t> out;
    for (const auto& p : rig.unit(n).Received()) out.push_back(p.code);
    return out;
  }
  // The unit may hold more than size bytes, but not fewer: the length is tested first because
  // std::equal would otherwise read past the end of the stored image.
  bool StoredMatchesBuffer(int n, uint32_t size) const {
    const auto& stored = rig.unit(n).Stored();
    auto buffer = s.Data.DataBuf.View(0, size);
    return stored.size() >= size && std::equal(buffer.begin(), buffer.end(), stored.begin());
  }

  Rig rig;
  // Bound to a member of rig, so it must stay declared after rig: members are initialised in order
  // of declaration.
  session::Session& s = rig.s;
};

// A download sends the configuration block, then the data, then a reset: 4 KB blocks, or
// for a large flash one bulk start and the data as a raw stream.
struct DownloadCase {
  const char* name;
  const char* chip;
  uint32_t size;
  bool both;   // false: channel 2's unit is left unidentified
  // 64 KB in 4 KB blocks gives 16; a chip of 256 bytes still takes one whole packet; a bulk
  // download has 0, because its data travel outside packets.
  int blocks;  // 0x55 packets, each carrying its KB position
  bool bulk;   // a 0x59 bulk start; the configuration block's index says so (0x0100)
  // Found by GoogleTest through the argument's type; without it a failing case would be printed as
  // the raw bytes of the struct.
  friend void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.chip; }
};

// WithParamInterface rather than TestWithParam, because Chains already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class Downloads : public Chains, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(Downloads, SendTheBufferBetweenConfigurationAndReset) {
  const auto& c = GetParam();
  ChooseChip(s, c.chip);
  LoadPattern(s, c.size, 1);
  if (!c.both) rig.LeaveUnidentified(1);
  app::SpdBtnDownLoadClick(s);
  if (c.both) {
    ExpectStarted({0, 1});
  } else {
    ExpectStarted({0});
  }
  ASSERT_GE(rig.Run(), 0);
  // The expected packet codes in order. For 64 KB they are 0x53, sixteen times 0x55 and 0x8A, 18
  // in all; for the bulk case 0x53, 0x59 and 0x8A. The raw stream adds no code and is checked by
  // its byte count.
  std::vector<uint8_t> codes{0x53};
  codes.insert(codes.end(), c.blocks, 0x55);
  if (c.bulk) codes.push_back(0x59);
  codes.push_back(0x8A);
  for (int n = 0; n < (c.both ? 2 : 1); ++n) {
    SCOPED_TRACE("channel " + std::to_string(n + 1));
    ExpectSucceeded(n);
    EXPECT_TRUE(StoredMatchesBuffer(n, c.size));
    EXPECT_EQ(Codes(n), codes);
    const auto& got = rig.unit(n).Received();
    // Must be an ASSERT: the indexing below relies on this length.
    ASSERT_EQ(got.size(), codes.size());
    EXPECT_EQ(got.front().index, c.bulk ? 0x0100 : 0x0000);
    // Packet 0 is the configuration block, so data block b is packet 1 + b. Its index counts
    // kilobytes: 0, 4, 8 and so on up to 60 for the last block of 64 KB.
    for (int b = 0; b < c.blocks; ++b) EXPECT_EQ(got[1 + b].index, 4 * b);
    EXPECT_EQ(rig.unit(n).RawBytesReceived(), c.bulk ? c.size : 0u);
    if (c.bulk) {
      EXPECT_EQ(rig.ChannelLines(n).front(), "Start Transmitter Data......");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, Downloads,
                         ::testing::Values(DownloadCase{"InBlocksOnBothChannels", "W25x05xx",
                                                        64 * 1024, true, 16, false},
                                           DownloadCase{"OfAChipBelowOneKBAsOneBlock", "24xx02",
                                                        256, false, 1, false},
                                           DownloadCase{"InBulkOnBothChannels", "8M Bits(8Mbit)",
                                                        1024 * 1024, true, 0, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Chains, BlankCheckTellsBlankFromNotBlank) {
  ChooseChip(s, "W25x05xx");
  rig.unit1.SetChip(s.Chip.ChipFamily, 64 * 1024);
  rig.unit2.SetChip(s.Chip.ChipFamily, 64 * 1024);
  // One cleared bit in the last byte of the 64 KB chip, so the check has to cover the whole range
  // to notice it.
  rig.unit2.Memory()[0xFFFF] = 0x7F;
  app::BlankCheck1Click(s);
  ExpectStarted({0, 1});
  ASSERT_GE(rig.Run(), 0);
  EXPECT_EQ(rig.ChannelLines(0), (std::vector<std::string>{"芯片为空！", "操作成功！"}));
  // A chip that is not blank is an answer, not a failure: the operation still ends with the
  // success line and a gauge that is not red.
  EXPECT_EQ(rig.ChannelLines(1), (std::vector<std::string>{"芯片不为空！", "操作成功！"}));
  ExpectSucceeded(0);
  ExpectSucceeded(1);
}

TEST_F(Chains, EraseLeavesBothChipsErased) {
  ChooseChip(s, "W25x05xx");
  // The pattern keeps the chips from being blank beforehand, so finding 0xFF everywhere afterwards
  // is the work of the erase.
  FillUnits(64 * 1024, 9);
  app::SpdBtnEraseClick(s);
  ExpectStarted({0, 1});
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) {
    ExpectSucceeded(n);
    const auto& m = rig.unit(n).Memory();
    EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](uint8_t b) { return b == 0xFF; }));
  }
}

TEST_F(Chains, ProgramPutsTheBufferIntoBothChips) {
  ChooseChip(s, "W25x05xx");
  LoadPattern(s, 64 * 1024, 4);
  rig.unit2.options.ok_code = 0x06;  // the other success code
  app::SpdBtnProgClick(s);
  ExpectStarted({0, 1});
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) {
    ExpectSucceeded(n);
    EXPECT_TRUE(rig.ChipMatchesBuffer(n, 64 * 1024));
    // 64 KB in 4 KB blocks is 16 packets; unlike a download, programming sends none before or
    // after its data.
    EXPECT_EQ(rig.unit(n).Received().size(), 16u);
  }
}

TEST_F(Chains, ProgramOfDataFlashCarriesEachPagesSpareBytes) {
  ChooseChip(s, "AT45DB16E", 64 * 1024);
  LoadPattern(s, 64 * 1024, 5);
  app::SpdBtnProgClick(s);
  ExpectStarted({0, 1});
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) {
    ExpectSucceeded(n);
    EXPECT_TRUE(rig.ChipMatchesBuffer(n, 64 * 1024));
    // Each 512-byte page has 16 spare bytes, so 64 KB has 128 pages and 2048 spare bytes, which is
    // 64 * 32.
    auto spare = s.Data.DataBuf.View(base::kSpareArea, 64 * 32);
    EXPECT_TRUE(std::equal(spare.begin(), spare.end(), rig.unit(n).Spare().begin()));
  }
}

TEST_F(Chains, BulkProgrammingIsPacedByTimer2AndAwaitsNoReply) {
  ChooseChip(s, "8M Bits(8Mbit)");
  LoadPattern(s, 1024 * 1024, 6);
  app::SpdBtnProgClick(s);
  ExpectStarted({0, 1});
  const int ticks = rig.Run();
  // The division drops a remainder shorter than one Timer2 period. 1024 KB in 32 bursts is 32 KB
  // each, and both channels are served within the same 33 periods.
  ASSERT_GE(ticks, 0);
  // 32 bursts and the end, one per 170 ms tick.
  EXPECT_EQ(ticks / Rig::kTicksPerTimer2, 33);
  for (int n = 0; n < 2; ++n) {
    ExpectSucceeded(n);
    // The one packet is the 64-byte start block; the megabyte of data arrives raw and is counted
    // separately.
    EXPECT_EQ(rig.unit(n).Received().size(), 1u);
    EXPECT_EQ(rig.unit(n).Received()[0].len, 64);
    EXPECT_EQ(rig.unit(n).RawBytesReceived(), 1024u * 1024);
    EXPECT_TRUE(rig.ChipMatchesBuffer(n, 1024 * 1024));
  }
}

TEST_F(Chains, VerifyPassesWhenTheChipHoldsTheBuffer) {
  ChooseChip(s, "W25x05xx");
  FillUnits(64 * 1024, 10);
  // The buffer is taken from the chip here, the reverse of programming, and unit 2 is then given
  // the same bytes because FillUnits made it differ. Writing the buffer directly bypasses
  // LoadPattern, so the loaded flag and the sum of the range are set by hand.
  std::copy_n(rig.unit1.Memory().begin(), 64 * 1024, s.Data.DataBuf.Span(0, 64 * 1024).begin());
  rig.unit2.Memory() = rig.unit1.Memory();
  s.DataLoaded = 1;
  SumChipRange(s);
  app::SpdBtnVerifyClick(s);
  ExpectStarted({0, 1});
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  ExpectSucceeded(1);
  EXPECT_EQ(s.OkTotal, 2);  // a verify judges the chip as an Auto does
}

TEST_F(Chains, AutoErasesProgramsVerifiesAndCountsBothChips) {
  ChooseChip(s, "4M Bits(4Mbit)");
  s.Ctl.EnEraseChk.Checked = true;
  LoadPattern(s, 512 * 1024, 11);
  // Seed 12 against the buffer's 11: the chips start with other data, so a match at the end shows
  // that they really were rewritten.
  FillUnits(512 * 1024, 12);
  app::SpdBtnAutoPClick(s);
  ExpectStarted({0, 1});
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) {
    ExpectSucceeded(n);
    EXPECT_TRUE(rig.ChipMatchesBuffer(n, 512 * 1024));
    const auto codes = Codes(n);
    EXPECT_EQ(codes.front(), 0x93);
    // 512 KB in 4 KB blocks.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x95), 128);
    // Code 0x93 opens the chain and returns second to last, after the data, where its index must
    // be 0x33.
    EXPECT_EQ(codes[codes.size() - 2], 0x93);
    EXPECT_EQ(rig.unit(n).Received()[codes.size() - 2].index, 0x33);
    EXPECT_EQ(codes.back(), 0x86);
    EXPECT_EQ(rig.ChannelLines(n),
              (std::vector<std::string>{"芯片擦除成功，开始编程......",
                                        "芯片编程完成，执行校验......", "操作成功！"}));
  }
  EXPECT_EQ(s.OkTotal, 2);
  EXPECT_EQ(s.Ctl.StatusPanels[2], "烧写OK总数: 2");
}

TEST_F(Chains, AutoOnALargeChipWithoutEraseStartsWithTheBulkStartBlock) {
  ChooseChip(s, "8M Bits(8Mbit)");
  LoadPattern(s, 1024 * 1024, 13);
  app::SpdBtnAutoPClick(s);
  ExpectStarted({0, 1});
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) {
    ExpectSucceeded(n);
    const auto& got = rig.unit(n).Received();
    // The start block and the two packets after the data; the raw stream is not counted. The start
    // block is 16 bytes long here and 64 when an erase comes first.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].code, 0x96);
    EXPECT_EQ(got[0].len, 16);
    EXPECT_EQ(got[1].code, 0x93);
    EXPECT_EQ(got[2].code, 0x86);
    EXPECT_TRUE(rig.ChipMatchesBuffer(n, 1024 * 1024));
  }
  EXPECT_EQ(s.OkTotal, 2);
}

TEST_F(Chains, AutoOnALargeChipWithEraseStartsBulkProgrammingWithItsRange) {
  ChooseChip(s, "8M Bits(8Mbit)");
  s.Ctl.EnEraseChk.Checked = true;
  LoadPattern(s, 1024 * 1024, 14);
  rig.LeaveUnidentified(1);
  app::SpdBtnAutoPClick(s);
  ExpectStarted({0});
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  const auto& got = rig.unit1.Received();
  // One packet more than without the erase: the erase goes first and moves the bulk start to
  // position 1.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].code, 0x96);
  EXPECT_EQ(got[1].len, 64);
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, 1024 * 1024));
}

TEST_F(Chains, ReadFillsTheBufferWithTheChip) {
  ChooseChip(s, "W25x05xx");
  FillUnits(64 * 1024, 15);
  app::SpeedButtonRDClick(s);
  // Both units are identified, yet a read starts channel 1 alone. The two channels share one
  // buffer, and FillUnits gave the units different contents, so the match below also tells whose
  // data arrived.
  ExpectStarted({0});
  EXPECT_EQ(s.ReadLen, 64u * 1024);
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, 64 * 1024));
  EXPECT_EQ(s.DataLoaded, 1);
  EXPECT_EQ(rig.ChannelLines(0), (std::vector<std::string>{"目标芯片数据已读出。", "操作成功！"}));
}

TEST_F(Chains, ReadOfDataFlashPutsSpareBytesSixteenApart) {
  ChooseChip(s, "AT45DB16E", 64 * 1024);
  FillUnits(64 * 1024, 16);
  app::SpeedButtonRDClick(s);
  ExpectStarted({0});
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, 64 * 1024));
  const auto& spare = rig.unit1.Spare();
  // Page 7 of the block at position 4.
  for (int i = 0; i < 16; ++i) {
    // A 4 KB block has 8 pages of 16 spare bytes, 128 in all. Position 4 is the second block,
    // hence 128, and page 7 begins 7 * 16 = 112 further on, so this loop covers offsets 240 to
    // 255.
    EXPECT_EQ(s.Data.DataBuf.At(0x200000 + 128 + 112 + i), spare[128 + 112 + i]);
  }
  auto area = s.Data.DataBuf.View(0x200000, 64 * 32);
  EXPECT_TRUE(std::equal(area.begin(), area.end(), spare.begin()));
}

TEST_F(Chains, ReadOfAnSpdChipEndsWithItsProtectionStatus) {
  ChooseChip(s, "GT34C04-xxx");
  FillUnits(512, 17);
  rig.unit1.options.protection = {0x11, 0x22, 0x33, 0x44};
  app::SpeedButtonRDClick(s);
  ExpectStarted({0});
  ASSERT_GE(rig.Run(), 0);
  // The protection line follows the success line, so ExpectSucceeded does not fit and its check
  // for violations is repeated below. The space at the end of the line belongs to the expected
  // text.
  EXPECT_EQ(rig.ChannelLines(0),
            (std::vector<std::string>{"目标芯片数据已读出。", "操作成功！",
                                      "Chip Protection Statu is : 0x11 0x22 0x33 0x44 "}));
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, 512));
  EXPECT_TRUE(rig.unit1.Violations().empty());
}

TEST_F(Chains, BulkReadStreamsTheChipIntoTheBuffer) {
  ChooseChip(s, "8M Bits(8Mbit)");
  FillUnits(1024 * 1024, 18);
  app::SpeedButtonRDClick(s);
  ExpectStarted({0});
  EXPECT_EQ(s.ReadLen, 1024u * 1024);
  ASSERT_GE(rig.Run(), 0);
  // Raw mode must be off again when the stream is complete, with every byte counted. 1024 * 1024
  // is 0x100000, which the edit field shows in eight digits.
  EXPECT_EQ(s.RawRead, 0);
  EXPECT_EQ(s.RawCount, 1024u * 1024);
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, 1024 * 1024));
  EXPECT_EQ(s.DataLoaded, 1);
  EXPECT_EQ(s.Ctl.EditRD.Text, "0x00100000");
  EXPECT_EQ(rig.ChannelLines(0), (std::vector<std::string>{"目标芯片数据已读出。"}));
  EXPECT_EQ(s.Ctl.GaugeBar1.Position, s.Ctl.GaugeBar1.Max);
  EXPECT_TRUE(rig.unit1.Violations().empty());
}

TEST_F(Chains, StoredImageReadReturnsWhatWasDownloaded) {
  ChooseChip(s, "W25x05xx");
  LoadPattern(s, 64 * 1024, 19);
  rig.LeaveUnidentified(1);
  app::SpdBtnDownLoadClick(s);
  ExpectStarted({0});
  ASSERT_GE(rig.Run(), 0);
  // A copy, since the buffer is overwritten next. Filling it with 0xFF and clearing DataLoaded
  // make sure that the matching data and the flag come from the read, not from the download.
  const std::vector<uint8_t> sent(s.Data.DataBuf.View(0, 64 * 1024).begin(),
                                  s.Data.DataBuf.View(0, 64 * 1024).end());
  s.Data.DataBuf.Fill(0, 64 * 1024, 0xFF);
  s.DataLoaded = 0;
  app::ReadIntMemClick(s);
  ExpectStarted({0});
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  auto back = s.Data.DataBuf.View(0, 64 * 1024);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), sent.begin()));
  EXPECT_EQ(s.DataLoaded, 1);
  EXPECT_EQ(rig.ChannelLines(0).end()[-2], "编程器内部数据已读出。");
}

TEST_F(Chains, ChipIdOfAFlashChipIsOneLine) {
  ChooseChip(s, "W25x05xx");
  rig.unit1.options.chip_id = {0xEF, 0x40};
  rig.unit1.options.status = 0x1C;
  rig.unit1.options.status2 = 0x02;
  app::ReadChipIDandStatus1Click(s);
  ExpectStarted({0});
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  // The two ID bytes appear in the reverse of their order in chip_id, the two status registers in
  // the order given.
  EXPECT_EQ(rig.ChannelLines(0).front(), "读取芯片信息数据成功: ID=0x40,0xef, Statu Reg=0x1c,0x02");
}

TEST_F(Chains, ChipIdOfAnSpiEepromListsItsIdentificationData) {
  ChooseChip(s, "25xx640");
  rig.unit1.options.status = 0x8C;
  app::ReadChipIDandStatus1Click(s);
  ExpectStarted({0});
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  const auto lines = rig.ChannelLines(0);
  // The status line, a heading, eight rows of 16 bytes and the success line. Row 7 is lines[9] and
  // starts at 7 * 16 = 0x70.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Read Chip Statu data is : 0x8c.");
  EXPECT_EQ(lines[1], "Read Chip DID data are : ");
  // The unit's identification data count up from 0.
  EXPECT_EQ(lines[2], "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f ");
  EXPECT_EQ(lines[9], "70 71 72 73 74 75 76 77 78 79 7a 7b 7c 7d 7e 7f ");
}

TEST_F(Chains, AddressWritePutsTheBytesAtTheAddress) {
  ChooseChip(s, "24xx16");
  rig.unit1.SetChip(s.Chip.ChipFamily, 2048);
  // "累" is 0xC0 0xDB in the 8-bit code page the unit stores.
  rig.ui.on_modal = [this](seams::Dialog d) {
    EXPECT_EQ(d, seams::Dialog::AddressWrite);
    return AnswerAddressWrite(s, "0x0123", "AB累");
  };
  app::AddressWrite1Click(s);
  ExpectStarted({0});
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  const auto& m = rig.unit1.Memory();
  // Three characters typed, four bytes stored: the range runs from 0x123 up to, but not including,
  // 0x127.
  EXPECT_EQ(std::vector<uint8_t>(m.begin() + 0x123, m.begin() + 0x127),
            (std::vector<uint8_t>{'A', 'B', 0xC0, 0xDB}));
  EXPECT_EQ(rig.ChannelLines(0).front(), "Write Specific Address Success!");
}

TEST_F(Chains, ChannelOneReadsWhileChannelTwoPrograms) {
  ChooseChip(s, "W25x05xx");
  LoadPattern(s, 64 * 1024, 20);
  // Channel 1 reads back the very bytes channel 2 programs, so the shared buffer
  // stays the same whichever reply comes first.
  rig.unit1.SetChip(s.Chip.ChipFamily, 64 * 1024);
  auto data = s.Data.DataBuf.View(0, 64 * 1024);
  std::copy(data.begin(), data.end(), rig.unit1.Memory().begin());
  // The read keeps channel 1 busy, so Program starts channel 2 alone.
  app::SpeedButtonRDClick(s);
  ExpectStarted({0});
  app::SpdBtnProgClick(s);
  ExpectStarted({0, 1});
  ASSERT_GE(rig.Run(), 0);
  ExpectSucceeded(0);
  ExpectSucceeded(1);
  EXPECT_TRUE(rig.ChipMatchesBuffer(0, 64 * 1024));
  EXPECT_TRUE(rig.ChipMatchesBuffer(1, 64 * 1024));
}

}  // namespace
}  // namespace nxtest
