// The bytes of every command packet as they leave for the port.
#include "link/packets.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/commands.h"
#include "link/codec.h"
#include "support/chains.h"
#include "support/fakes.h"
#include "support/wire_helpers.h"

namespace nxtest {
namespace {

using namespace nx::link;

// Sets up session state, calls one packet sender and compares what the fake port recorded, in most
// tests after decoding the newest frame. A decoded packet has eight header bytes, the payload and
// a two-byte check value, so payload offset k is read at 8 + k, with Le assembling little-endian
// numbers. The fixture resets the session, opens both ports, picks a chip and prepares the
// operation; a test then overwrites the fields it cares about before sending. Raw bursts carry no
// frame and are compared directly with the data buffer.
uint32_t Le(const std::vector<uint8_t>& p, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(p[at + i]) << (8 * i);
  return v;
}

class Packets : public ::testing::Test {
 protected:
  void SetUp() override {
    session::ResetSession(s);
    // Both ports must be open before anything is sent: a closed port drops its packet, and Last
    // would then find nothing to decode.
    h.port1.open = h.port2.open = true;
    // The entry names no chip code: the descriptor keeps the one it held.
    s.Chip.ChipCode = 0x77;
    ChooseChip(s, "MX25L512xxx");
    app::PrepareOperation(s);
  }
  // Decodes the newest frame written to channel n. With nothing written it records a failure and
  // returns an empty packet, so back() is not called on an empty list; callers check the size
  // before they index.
  std::vector<uint8_t> Last(int n) {
    auto& written = (n == 0 ? h.port1 : h.port2).written;
    EXPECT_FALSE(written.empty());
    return written.empty() ? std::vector<uint8_t>{} : DecodeFrame(written.back());
  }
  // Header, length field and check value agree with the payload length L.
  void ExpectWellFormed(const std::vector<uint8_t>& p, size_t len) {
    // This size check comes first because the reads below would run past a short packet. A 48-byte
    // payload gives 58 bytes.
    ASSERT_EQ(p.size(), len + 10);
    EXPECT_EQ(Le(p, 6, 2), len);
    // The check value lies directly behind the last byte it covers. For a payload of 48 it covers
    // bytes 0 to 55 and is stored at 56.
    EXPECT_EQ(Le(p, len + 8, 2), base::FrameCheck16(p, 0, len + 7));
  }

  Harness h;
  // A reference into h, so h has to stay declared above it: members are initialized in declaration
  // order.
  session::Session& s = h.s;
};

// Header bytes 4 and 5 repeat the chip's family (5) and its code (0x77, kept from SetUp). Bytes 6
// and 7 are the payload length, 0x0030 or 48, which is the prefix alone.
TEST_F(Packets, ChipCommandIsAHeaderAndThePrefix) {
  SendChipCommand(s, 0, kPktChipCommand, kSubVerify);
  const auto p = Last(0);
  ASSERT_EQ(p.size(), 58u);
  EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8),
            (std::vector<uint8_t>{0x93, 0x33, 0x00, 0x00, 5, 0x77, 0x30, 0x00}));
  ExpectWellFormed(p, 48);
}

struct Field {
  size_t offset;
  size_t width;
  uint32_t value;
};

// Each field, little-endian, at its offset from `at`.
void ExpectFields(const std::vector<uint8_t>& p, size_t at, std::initializer_list<Field> fields) {
  // EXPECT rather than ASSERT lets one run list every wrong offset of a layout.
  for (const auto& f : fields)
    EXPECT_EQ(Le(p, at + f.offset, f.width), f.value) << "offset " << f.offset;
}

// The values differ from field to field so that two swapped fields show up. Prefix offsets 6 and
// 10 to 11 are missing from the table because they hold random filler, whose limits PacketFillers
// tests.
TEST_F(Packets, PrefixCarriesEveryFieldAtItsOffset) {
  auto& c = s.Chip;
  c.ChipOptions = 0x11;
  c.I2cAddrMode = 2;
  c.ChipFamily = 160;
  c.ChipCode = 0x42;
  // Wider than its two-byte field, so the low 16 bits are sent: 0x12345 becomes 0x2345. ChipSizeKB
  // below is cut the same way.
  c.PageSize = 0x12345;
  c.EraseTime = 0xBEEF;
  c.ChipSize = 0x01020304;
  c.ChipSizeKB = 0x12345;
  c.DevAddress = 0xA6;
  c.IdByte1 = 0xEF;
  c.IdByte2 = 0x40;
  // Eight single bytes, read back as two little-endian words: 1, 2, 3, 4 gives 0x04030201.
  c.ChipParams = {1, 2, 3, 4, 5, 6, 7, 8};
  s.AutoDetect = true;  // sent as 15
  s.FlashClass = false;
  s.StepFlags = 0x13;
  s.OpFlags = 0x91;
  s.ClockCode = 50;
  s.EepromProtect = 0x8C;
  s.SpareByte4 = 0x5B;
  s.Data.ChipCrc16 = 0xC1C2;
  s.Data.ChipAcc16 = 0xA1A2;
  s.Data.ChipAcc32 = 0xDEADA1A2;
  SendChipCommand(s, 1, kPktChipCommand, kSubErase);
  ExpectFields(
      Last(1), 8,
      {
          {0, 1, 0},       {1, 1, 0x11},        {2, 1, 2},           {3, 1, 0x20},    {4, 1, 160},
          {5, 1, 0x42},    {7, 1, 15},          {8, 2, 0x2345},      {12, 1, 0},      {13, 1, 0},
          {14, 2, 0xBEEF}, {16, 4, 0x01020304}, {20, 2, 0x2345},     {22, 1, 0xA6},   {23, 1, 0x13},
          {24, 1, 0x91},   {25, 1, 50},         {26, 2, 0xC1C2},     {28, 2, 0xA1A2}, {30, 1, 0xEF},
          {31, 1, 0x40},   {32, 4, 0x04030201}, {36, 4, 0x08070605}, {40, 1, 0x8C},   {41, 1, 0x5B},
          {42, 2, 0},      {44, 4, 0xDEADA1A2},
      });
}

// A random source at its extreme: every filler must still lie below 255 (65535).
class HighRandom : public FakePlatform {
 public:
  void RandomBytes(std::span<uint8_t> out) override { std::fill(out.begin(), out.end(), 0xFF); }
};

// Builds its own session because the fixture's harness brings its own platform, and this test
// needs the random source replaced. A filler copied straight from that source would be 0xFF and
// fail here.
TEST(PacketFillers, StayBelowTheirLimits) {
  FakeUi ui;
  HighRandom platform;
  FakeSerialPort port1, port2;
  port1.open = true;
  auto session = std::make_unique<session::Session>(ui, platform, port1, port2);
  session::ResetSession(*session);
  SendDownloadConfig(*session, 0, kPktDownloadConfig, 0);
  const auto p = DecodeFrame(port1.written.back());
  const uint8_t* block = p.data() + 8;
  // The prefix starts four bytes into the block, so this is prefix offset 6; the word on the next
  // line is prefix offset 10.
  EXPECT_NE(block[4 + 6], 0xFF);
  EXPECT_NE(Le(p, 8 + 4 + 10, 2), 0xFFFFu);
  for (size_t i : {64, 65, 66, 67, 82, 83}) EXPECT_NE(block[i], 0xFF) << i;
  for (size_t i = 148; i < 249; ++i) ASSERT_NE(block[i], 0xFF) << i;
}

// packet is the whole decoded size and len the payload, so packet equals len + 10 in each case.
struct ProgramCase {
  const char* caption;
  size_t packet;
  uint16_t len;
};

class ProgramBlocks : public Packets, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramBlocks, CarryThePrefixAndTheBlockOfTheirPosition) {
  // AT45DB16E cut to 64 KB; the others are 64 KB chips.
  ChooseChip(s, GetParam().caption, 64 * 1024);
  // SetUp prepared the operation for another chip, so it has to be prepared again after the choice
  // above.
  app::PrepareOperation(s);
  LoadPattern(s, 64 * 1024, 3);
  SendProgramBlock(s, 0, kPktProgramBlock, 8, 0);
  const auto p = Last(0);
  ASSERT_EQ(p.size(), GetParam().packet);
  ExpectWellFormed(p, GetParam().len);
  EXPECT_EQ(Le(p, 1, 2), 8u);
  const auto& buf = s.Data.DataBuf;
  // Skips the 8 header bytes and the 48-byte prefix to reach the block itself.
  const uint8_t* d = p.data() + 8 + 48;
  // Family 32 interleaves: each 512-byte page is followed by its 16 spare bytes, making 528 per
  // page and 4224 for the eight pages of a 4 KB block.
  if (s.Chip.ChipFamily == 32) {
    for (size_t page = 0; page < 8; ++page) {
      // A stride of 97 samples six bytes of each page, the first at the page start, which is
      // enough to expose a wrong page offset.
      for (size_t j = 0; j < 512; j += 97) {
        EXPECT_EQ(d[page * 528 + j], buf.At(8 * 1024 + page * 512 + j));
      }
      for (size_t j = 0; j < 16; ++j) {
        // Spare bytes live in their own area of the buffer, 32 for each KB of data, since a KB is
        // two pages of 16 spare bytes. Position 8 KB therefore begins 256 bytes into the area.
        EXPECT_EQ(d[page * 528 + 512 + j], buf.At(0x200000 + 8 * 32 + page * 16 + j));
      }
    }
  } else {
    for (size_t j = 0; j < 4096; ++j) ASSERT_EQ(d[j], buf.At(8 * 1024 + j)) << j;
  }
}

// With the 48-byte prefix, the payload is 48 + 4224 = 0x10B0 for the paged chip and 48 + 4096 =
// 0x1030 for the other two.
INSTANTIATE_TEST_SUITE_P(Families, ProgramBlocks,
                         ::testing::Values(ProgramCase{"AT45DB16E", 4282, 0x10B0},
                                           ProgramCase{"W25x05xx", 4154, 0x1030},
                                           ProgramCase{"24xx512", 4154, 0x1030}));

// The index in header bytes 1 and 2 is the position in KB, so 12 means the block starts at buffer
// byte 12288.
TEST_F(Packets, DataBlockIsFourKBOfTheBufferWithoutPrefix) {
  LoadPattern(s, 64 * 1024, 4);
  SendDataBlock(s, 1, kPktDataBlock, 12, 0);
  const auto p = Last(1);
  ExpectWellFormed(p, 4096);
  EXPECT_EQ(p[0], 0x55);
  EXPECT_EQ(Le(p, 1, 2), 12u);
  EXPECT_EQ(p[3], 0x00);
  for (size_t j = 0; j < 4096; ++j) ASSERT_EQ(p[8 + j], s.Data.DataBuf.At(12 * 1024 + j));
}

// Both channels are sent from the same session state; the serial number's starting value at offset
// 60 is the field expected to differ between them.
TEST_F(Packets, DownloadBlockCarriesItsTagSumsAndSettings) {
  s.Data.DataFileName = "";
  s.Chip.ChipName = "W25Q32";
  // With two connected channels the step sent is 2 x 0x90 = 0x0120, while channel 2 starts at 1000
  // + 0x90 = 1144, so the channels do not issue the same number.
  s.SnIncrement = 0x0090;
  s.SnValue = 1000;
  s.SnOn = true;  // sent as 15
  s.SnAddress = 0x1FF0;
  s.ConnectedCount = 2;
  s.CountLimitOn = true;
  s.CountLimit = 123456;
  s.Data.ShowFileSum = 1;
  s.Data.FileAccSum = 0x01234567;
  s.Data.ChipAcc32 = 0x89ABCDEF;
  SendDownloadConfig(s, 0, kPktDownloadConfig, 0x0100);
  SendDownloadConfig(s, 1, kPktDownloadConfig, 0x0100);
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE("channel " + std::to_string(n + 1));
    const auto p = Last(n);
    ASSERT_EQ(p.size(), 270u);
    ExpectWellFormed(p, 0x104);
    EXPECT_EQ(p[3], 0x20);
    EXPECT_EQ(Le(p, 1, 2), 0x0100u);
    const std::vector<uint8_t> block(p.begin() + 8, p.begin() + 8 + 260);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "QKVN");
    // Three sums are nested here: this one covers offsets 0 to 255, the plain sum also covers this
    // one, and the packet's check value covers the whole block. They have to be filled in that
    // order.
    EXPECT_EQ(Le(block, 256, 2), base::FrameCheck16(block, 0, 255));
    // Offsets 258-259 hold the plain 16-bit sum of offsets 0-257.
    uint32_t plain_sum = 0;
    for (size_t i = 0; i <= 257; ++i) plain_sum += block[i];
    EXPECT_EQ(Le(block, 258, 2), plain_sum & 0xFFFF);
    ExpectFields(block, 0,
                 {
                     {8, 1, 5},  // the prefix, four bytes in
                     {52, 1, 15},
                     {53, 1, 4},
                     // The step per programming cycle: 2 x 0x90, the whole of it on both channels.
                     {54, 2, 0x0120},
                     {56, 4, 0x1FF0},
                     // Channel 2 starts one step on.
                     {60, 4, n == 0 ? 1000u : 1000u + 0x90},
                     {68, 1, 15},
                     {69, 1, 10},
                     {70, 4, 123456},
                     {74, 2, 100},
                     {76, 2, 100},
                     {78, 4, 0x01234567},
                 });
    EXPECT_EQ(std::string(block.begin() + 84, block.begin() + 84 + 16),
              std::string("W25Q32") + std::string(10, '\0'));
    // An empty file name is sent as a question mark, zero-padded to the 48-byte field.
    EXPECT_EQ(std::string(block.begin() + 100, block.begin() + 148), "?" + std::string(47, '\0'));
  }
}

// A text that fills its field leaves no room for a terminating zero: 19 characters are cut to 16
// and 60 to 48. With ShowFileSum at 0 the chip's sum is sent, and FileAccSum is set to 1 to reveal
// a wrong choice.
TEST_F(Packets, LongTextsAreCutToTheirFieldAndOffChecksumChosen) {
  s.Data.DataFileName = std::string(60, 'x');
  s.Chip.ChipName = "ABCDEFGHIJKLMNOPQRS";
  s.Data.ShowFileSum = 0;
  s.Data.ChipAcc32 = 0x89ABCDEF;
  s.Data.FileAccSum = 1;
  SendDownloadConfig(s, 0, kPktDownloadConfig, 0);
  const auto p = Last(0);
  EXPECT_EQ(std::string(p.begin() + 8 + 84, p.begin() + 8 + 100), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(std::string(p.begin() + 8 + 100, p.begin() + 8 + 148), std::string(48, 'x'));
  EXPECT_EQ(Le(p, 8 + 78, 4), 0x89ABCDEFu);
}

struct BulkStartCase {
  uint32_t kb;
  uint8_t half;
  uint16_t blocks;
  uint16_t word;
};

class BulkStarts : public Packets, public ::testing::WithParamInterface<BulkStartCase> {};

// Payload bytes 0 and 1 hold the block count and bytes 6 and 7 the word; the others must be zero.
TEST_P(BulkStarts, AnnounceTheirBlocks) {
  s.Chip.ChipSizeKB = GetParam().kb;
  s.BurstHalf = GetParam().half;
  SendBulkStart(s, 0, kPktBulkStart);
  const auto p = Last(0);
  ExpectWellFormed(p, 16);
  EXPECT_EQ(p[0], 0x59);
  EXPECT_EQ(p[3], 0x00);
  std::vector<uint8_t> expected(16, 0);
  expected[0] = static_cast<uint8_t>(GetParam().blocks);
  expected[1] = static_cast<uint8_t>(GetParam().blocks >> 8);
  expected[6] = static_cast<uint8_t>(GetParam().word);
  expected[7] = static_cast<uint8_t>(GetParam().word >> 8);
  EXPECT_EQ(std::vector<uint8_t>(p.begin() + 8, p.begin() + 24), expected);
}

// Blocks are 64 KB, or 32 KB with half set, and a partial block counts as a whole one: 1025 KB
// gives 17. A size of 0 gives no blocks.
INSTANTIATE_TEST_SUITE_P(Sizes, BulkStarts,
                         ::testing::Values(BulkStartCase{1024, 0, 16, 0x79E0},
                                           BulkStartCase{1024, 1, 32, 0x4308},
                                           BulkStartCase{1025, 0, 17, 0x79E0},
                                           BulkStartCase{0, 0, 0, 0x79E0}));

// The size follows the prefix as a four-byte little-endian number: 16384 KB is 0x01000000 bytes,
// sent as 0, 0, 0, 1.
TEST_F(Packets, BulkRangeCarriesThePrefixAndTheSizeInBytes) {
  s.Chip.ChipSizeKB = 16384;
  SendBulkRangeStart(s, 0, kPktBulkRead);
  const auto p = Last(0);
  ExpectWellFormed(p, 64);
  EXPECT_EQ(p[0], 0x9A);
  EXPECT_EQ(p[3], 0x20);
  EXPECT_EQ(std::vector<uint8_t>(p.begin() + 56, p.end() - 2),
            (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The first reset is compared as raw port bytes, because five 0xFF bytes follow its closing 0xC0.
// The second goes through the usual framing and is decoded.
TEST_F(Packets, ResetIsTheFixedNineteenByteFrame) {
  SendResetPacket(s, 1, kPktReset);
  EXPECT_EQ(h.port2.written.back(),
            (std::vector<uint8_t>{0xC0, 0x8A, 0x52, 0x45, 0x53, 0x54, 0xA8, 0x02, 0x00, 0x00, 0x00,
                                  0xCD, 0x02, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  SendResetPacket(s, 1, kPktVerifiedReset);
  const auto p = Last(1);
  EXPECT_EQ(p[0], 0x86);
  ExpectWellFormed(p, 2);
}

TEST_F(Packets, MemoryReadAsksFromTheStart) {
  SendMemoryRead(s, kPktMemoryRead, 0);
  const auto p = Last(0);
  ExpectWellFormed(p, 2);
  EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 4),
            (std::vector<uint8_t>{0x39, 0, 0, 0x20}));
  EXPECT_EQ(p[8], 0);
  EXPECT_EQ(p[9], 0);
}

TEST_F(Packets, AddressWriteCarriesAddressLengthAndBytes) {
  s.AdrWriteAddress = 0x2345;
  s.AdrWriteLength = 3;
  // 0xC0 is also the frame delimiter, so this byte comes back intact when framing escapes it and
  // decoding restores it.
  s.AdrWriteData = {'A', 'B', 0xC0};
  SendAddressWrite(s);
  const auto p = Last(0);
  ExpectWellFormed(p, 55);
  EXPECT_EQ(Le(p, 1, 2), 0xA9u);
  EXPECT_EQ(Le(p, 8 + 48, 2), 0x2345u);
  EXPECT_EQ(Le(p, 8 + 50, 2), 3u);
  EXPECT_EQ(std::vector<uint8_t>(p.begin() + 8 + 52, p.end() - 2),
            (std::vector<uint8_t>{'A', 'B', 0xC0}));
}

// The length field must state the bytes actually sent, not the 60000 asked for.
TEST_F(Packets, AddressWriteLongerThanAPacketIsCutToFit) {
  s.AdrWriteLength = 60000;
  s.AdrWriteData.assign(60000, 0x31);
  SendAddressWrite(s);
  const auto p = Last(0);
  ExpectWellFormed(p, 52 + kMaxAddressWriteBytes);
  EXPECT_EQ(Le(p, 8 + 50, 2), kMaxAddressWriteBytes);
}

// CurAdr counts KB, so 128 means buffer byte 131072. The burst leaves it unchanged but records the
// sum of the bytes sent. With BurstHalf set, a call writes one 32 KB piece, bringing the total to
// three.
TEST_F(Packets, RawBurstPairSendsSixtyFourKBAndItsSum) {
  LoadPattern(s, 256 * 1024, 5);
  s.Ch[0].CurAdr = 128;
  SendRawBurst64K(s, 0);
  ASSERT_EQ(h.port1.written.size(), 2u);
  uint32_t sum = 0;
  for (size_t i = 0; i < 2; ++i) {
    const auto& burst = h.port1.written[i];
    ASSERT_EQ(burst.size(), 32768u);
    for (size_t j = 0; j < burst.size(); ++j) {
      ASSERT_EQ(burst[j], s.Data.DataBuf.At(128 * 1024 + i * 32768 + j));
      sum += burst[j];
    }
  }
  EXPECT_EQ(s.Ch[0].BurstSum, sum);
  EXPECT_EQ(s.Ch[0].CurAdr, 128u);
  s.BurstHalf = 1;
  SendRawBurst64K(s, 0);
  EXPECT_EQ(h.port1.written.size(), 3u);
}

// Unlike the 64 KB burst, this one moves CurAdr on by the 32 KB it sent.
TEST_F(Packets, TimedBurstSendsThirtyTwoKBAndAdvances) {
  LoadPattern(s, 64 * 1024, 6);
  s.Ch[1].CurAdr = 32;
  SendRawBurst32K(s, 1);
  ASSERT_EQ(h.port2.written.size(), 1u);
  EXPECT_EQ(h.port2.written[0][0], s.Data.DataBuf.At(32 * 1024));
  EXPECT_EQ(h.port2.written[0].size(), 32768u);
  EXPECT_EQ(s.Ch[1].CurAdr, 64u);
}

// Covers both ways out, the framed packet and the raw burst.
TEST_F(Packets, AClosedPortDropsThePacket) {
  h.port1.open = false;
  SendChipCommand(s, 0, kPktChipCommand, kSubErase);
  SendRawBurst32K(s, 0);
  EXPECT_TRUE(h.port1.written.empty());
}

}  // namespace
}  // namespace nxtest
