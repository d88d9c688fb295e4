// The unit in software: it must object to every packet the program gets wrong, or its
// empty violation log on the good paths would prove nothing.
#include "core/unit.h"

#include <gtest/gtest.h>

#include <string>

#include "app/commands.h"
#include "link/codec.h"
#include "link/packets.h"
#include "support/chains.h"
#include "support/fakes.h"
#include "support/wire_helpers.h"

namespace nxtest {
namespace {

using namespace nx::link;

class UnitChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    session::ResetSession(s);
    h.port1.open = true;
    ChooseChip(s, "W25x05xx");
    app::PrepareOperation(s);
    LoadPattern(s, 64 * 1024, 1);
  }
  // The packet the program just wrote on channel 1.
  std::vector<uint8_t> Built() { return DecodeFrame(h.port1.written.back()); }
  // Frames a (possibly altered) packet with a fresh check value, trailer included.
  static std::vector<uint8_t> Wire(std::vector<uint8_t> p, bool recheck = true) {
    if (recheck) {
      const uint16_t c = base::FrameCheck16(p, 0, p.size() - 3);
      p[p.size() - 2] = static_cast<uint8_t>(c);
      p[p.size() - 1] = static_cast<uint8_t>(c >> 8);
    }
    std::vector<uint8_t> out(EncodedSizeBound(p.size()));
    out.resize(SlipEncode(p, out));
    return out;
  }
  // The first result code the unit answered, or -1.
  int Answer() {
    std::vector<uint8_t> chunk;
    if (!unit.NextChunk(chunk)) return -1;
    const auto p = DecodeFrame(chunk);
    return p.size() == 12 ? p[8] : -2;
  }

  Harness h;
  session::Session& s = h.s;
  sim::Unit unit;
};

TEST_F(UnitChecks, AGoodPacketPassesUnremarked) {
  SendChipCommand(s, 0, kPktChipCommand, kSubBlankCheck);
  unit.Receive(h.port1.written.back());
  EXPECT_TRUE(unit.Violations().empty());
  EXPECT_EQ(Answer(), 0x00);
}

struct Mutation {
  const char* name;
  size_t offset;  // packet offset; the check value is recomputed
  uint8_t value;
  const char* finding;
};

class PrefixMutations : public UnitChecks, public ::testing::WithParamInterface<Mutation> {};

TEST_P(PrefixMutations, AreFound) {
  SendChipCommand(s, 0, kPktChipCommand, kSubErase);
  auto p = Built();
  p[GetParam().offset] = GetParam().value;
  unit.Receive(Wire(p));
  ASSERT_FALSE(unit.Violations().empty());
  EXPECT_NE(unit.Violations().front().find(GetParam().finding), std::string::npos)
      << unit.Violations().front();
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrefixMutations,
    ::testing::Values(
        Mutation{"Byte0", 8 + 0, 1, "byte 0"}, Mutation{"Byte3", 8 + 3, 0, "byte 3"},
        Mutation{"FamilyVsHeader", 8 + 4, 1, "differ from the header"},
        Mutation{"Filler", 8 + 6, 0xFF, "filler"}, Mutation{"AutoDetect", 8 + 7, 1, "AutoDetect"},
        Mutation{"FlashClass", 8 + 12, 0, "FlashClass"},
        Mutation{"Reserved", 8 + 42, 1, "reserved"},
        Mutation{"StepFlags", 8 + 23, 0x04, "StepFlags"},
        Mutation{"OpFlags", 8 + 24, 0x05, "OpFlags"}, Mutation{"ClockCode", 8 + 25, 7, "ClockCode"},
        Mutation{"Acc16", 8 + 28, 0x5A, "ChipAcc16"}, Mutation{"Flag", 3, 0x20, "flag byte"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(UnitChecks, AWrongCheckValueIsFoundAndAnswered) {
  SendChipCommand(s, 0, kPktChipCommand, kSubErase);
  auto p = Built();
  p.back() ^= 1;
  unit.Receive(Wire(p, false));
  ASSERT_EQ(unit.Violations().size(), 1u);
  EXPECT_NE(unit.Violations()[0].find("check value"), std::string::npos);
  EXPECT_EQ(Answer(), 0x23);
}

TEST_F(UnitChecks, ALengthFieldThatDisagreesIsFound) {
  SendChipCommand(s, 0, kPktChipCommand, kSubErase);
  auto p = Built();
  p[6] = 47;
  unit.Receive(Wire(p));
  EXPECT_EQ(Answer(), 0x20);
  EXPECT_FALSE(unit.Violations().empty());
}

TEST_F(UnitChecks, AFrameWithoutItsTrailerIsFound) {
  SendChipCommand(s, 0, kPktChipCommand, kSubErase);
  auto frame = h.port1.written.back();
  frame.resize(frame.size() - 2);
  unit.Receive(frame);
  unit.Receive(frame);
  ASSERT_FALSE(unit.Violations().empty());
  EXPECT_NE(unit.Violations()[0].find("trailer"), std::string::npos);
}

TEST_F(UnitChecks, ADownloadBlockWithABadSumIsFound) {
  SendDownloadConfig(s, 0, kPktDownloadConfig, 0);
  auto p = Built();
  p[8 + 258] ^= 1;
  unit.Receive(Wire(p));
  ASSERT_FALSE(unit.Violations().empty());
  EXPECT_NE(unit.Violations()[0].find("sum at 258"), std::string::npos);
}

TEST_F(UnitChecks, BlocksOutOfOrderAreFound) {
  SendDownloadConfig(s, 0, kPktDownloadConfig, 0);
  SendDataBlock(s, 0, kPktDataBlock, 0, 0);
  SendDataBlock(s, 0, kPktDataBlock, 8, 0);
  for (const auto& frame : h.port1.written) unit.Receive(frame);
  ASSERT_EQ(unit.Violations().size(), 1u);
  EXPECT_NE(unit.Violations()[0].find("position 8, expected 4"), std::string::npos);
}

TEST_F(UnitChecks, DataBlocksWithoutAConfigurationAreFound) {
  SendDataBlock(s, 0, kPktDataBlock, 0, 0);
  unit.Receive(h.port1.written.back());
  EXPECT_FALSE(unit.Violations().empty());
}

TEST_F(UnitChecks, AnUnknownCommandIsAnswered) {
  auto p = ReplyPacket(0x42, {0, 0});
  unit.Receive(Wire(p));
  EXPECT_EQ(Answer(), 0x25);
  EXPECT_FALSE(unit.Violations().empty());
}

TEST_F(UnitChecks, TheHelloFrameGetsTheIdentification) {
  unit.options.version = "4.12";
  unit.Receive(std::vector<uint8_t>{0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  std::vector<uint8_t> chunk;
  ASSERT_TRUE(unit.NextChunk(chunk));
  const auto p = DecodeFrame(chunk);
  std::string text = "VarnixNX-Plus";
  EXPECT_EQ(CheckIdentification(p, text), 0);
  EXPECT_EQ(text, "VarnixNX-Plus V4.12");
  EXPECT_TRUE(unit.Violations().empty());
}

TEST_F(UnitChecks, ChunksAreSplitOrMergedOnDemand) {
  SendMemoryRead(s, kPktMemoryRead, 0);
  SendDownloadConfig(s, 0, kPktDownloadConfig, 0);
  unit.Receive(h.port1.written[1]);
  unit.Receive(h.port1.written[0]);  // sixteen 4 KB blocks come back
  unit.faults.split = 100;
  std::vector<uint8_t> chunk;
  ASSERT_TRUE(unit.NextChunk(chunk));
  EXPECT_EQ(DecodeFrame(chunk).size(), 12u);  // the configuration's answer, alone in its chunk
  ASSERT_TRUE(unit.NextChunk(chunk));
  EXPECT_EQ(chunk.size(), 100u);
  unit.faults.split = 0;
  unit.faults.merge = true;
  size_t total = 100;
  while (unit.NextChunk(chunk)) {
    EXPECT_LE(chunk.size(), sim::Unit::kMaxChunk);
    total += chunk.size();
  }
  EXPECT_GT(total, 16u * 4096);
}

TEST_F(UnitChecks, MemoryFollowsTheConfiguredChipSize) {
  ChooseChip(s, "1M Bits(1MBit)");
  SendChipCommand(s, 0, kPktChipCommand, kSubErase);
  unit.Receive(h.port1.written.back());
  EXPECT_EQ(unit.ChipSize(), 128u * 1024);
  EXPECT_EQ(unit.Memory().size(), 128u * 1024);
}

}  // namespace
}  // namespace nxtest
