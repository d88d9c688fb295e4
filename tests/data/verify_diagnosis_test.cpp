// The cause named for a chip that differs from the buffer, from the bytes alone.
#include "base/verify_diagnosis.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using nx::base::Diagnose;
using nx::base::VerifyCause;
using nx::base::VerifyTally;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBlock = VerifyTally::kBlock;

// Four blocks of data with no 0xFF byte in them, so that a block left erased is told apart.
Bytes Image() {
  Bytes b(4 * kBlock);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(0x11 + i % 0xEE);
  return b;
}

struct Case {
  const char* name;
  std::function<void(Bytes& chip, Bytes& buffer)> spoil;
  std::optional<uint8_t> status;
  VerifyCause cause;
  uint64_t differing;
  uint32_t first_address;
  uint32_t first_length;
};

class Diagnosis : public ::testing::TestWithParam<Case> {};

TEST_P(Diagnosis, NamesTheCause) {
  const Case& c = GetParam();
  Bytes buffer = Image();
  Bytes chip = buffer;
  c.spoil(chip, buffer);
  const auto d = Diagnose(chip, buffer, c.status);
  EXPECT_EQ(d.Cause, c.cause);
  EXPECT_EQ(d.Differing, c.differing);
  if (c.differing == 0) {
    EXPECT_TRUE(d.First.empty());
    return;
  }
  ASSERT_FALSE(d.First.empty());
  EXPECT_EQ(d.First[0].Address, c.first_address);
  EXPECT_EQ(d.First[0].Length, c.first_length);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Diagnosis,
    ::testing::Values(
        Case{"Same", [](Bytes&, Bytes&) {}, std::nullopt, VerifyCause::None, 0, 0, 0},
        // Bits stuck at 1 where the buffer has 0: cells that did not program.
        Case{"StuckBits",
             [](Bytes& chip, Bytes& buf) {
               buf[0x100] = 0x00, chip[0x100] = 0x01;
               buf[0x2345] = 0x10, chip[0x2345] = 0x30;
             },
             std::nullopt, VerifyCause::NotProgrammed, 2, 0x100, 1},
        // Bits at 0 where the buffer has 1: the chip was not erased before programming.
        Case{"Unerased",
             [](Bytes& chip, Bytes& buf) {
               for (uint32_t a = 0x20; a < 0x24; ++a) buf[a] = 0xF0, chip[a] = 0x30;
             },
             std::nullopt, VerifyCause::NotErased, 4, 0x20, 4},
        // Two blocks wholly erased on the chip: never written.
        Case{"BlocksLeftErased",
             [](Bytes& chip, Bytes&) {
               std::fill(chip.begin() + kBlock, chip.begin() + 3 * kBlock, 0xFF);
             },
             std::nullopt, VerifyCause::BlocksLeftErased, 2 * kBlock, kBlock, 2 * kBlock},
        // A buffer byte already 0xFF in the erased block neither differs nor spoils it.
        Case{"ABlockLeftErasedWhereTheBufferHasSomeFF",
             [](Bytes& chip, Bytes& buf) {
               buf[kBlock + 5] = 0xFF;
               std::fill(chip.begin() + kBlock, chip.begin() + 2 * kBlock, 0xFF);
             },
             std::nullopt, VerifyCause::BlocksLeftErased, kBlock - 1, kBlock, 5},
        // Erased bytes inside a block that holds other data are bits that did not program.
        Case{"PartOfABlockAtFF",
             [](Bytes& chip, Bytes&) { std::fill(chip.begin() + 0x10, chip.begin() + 0x20, 0xFF); },
             std::nullopt, VerifyCause::NotProgrammed, 0x10, 0x10, 0x10},
        Case{"Mixed", [](Bytes& chip, Bytes& buf) { buf[0x30] = 0x0F, chip[0x30] = 0xF0; },
             std::nullopt, VerifyCause::Mixed, 1, 0x30, 1},
        // Block protection set in the status register, and blocks that stayed erased.
        Case{"ProtectionBitsSet",
             [](Bytes& chip, Bytes&) { std::fill(chip.begin() + 3 * kBlock, chip.end(), 0xFF); },
             uint8_t{0x0C}, VerifyCause::Protected, kBlock, 3 * kBlock, kBlock},
        // Protection does not explain bits that went the other way.
        Case{"ProtectionBitsBesideUnerasedBits",
             [](Bytes& chip, Bytes& buf) { buf[0x40] = 0xFF, chip[0x40] = 0x7F; }, uint8_t{0x1C},
             VerifyCause::NotErased, 1, 0x40, 1},
        // Status bits other than block protection (busy, write enable) are no protection.
        Case{"StatusWithoutProtection",
             [](Bytes& chip, Bytes& buf) { buf[0x40] = 0x00, chip[0x40] = 0x80; }, uint8_t{0x03},
             VerifyCause::NotProgrammed, 1, 0x40, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// The chip read back arrives in pieces of any size; the tally is the same as over the whole.
TEST(VerifyTally, PiecesOfAnySizeGiveTheWholeImagesTally) {
  Bytes buffer = Image();
  Bytes chip = buffer;
  std::fill(chip.begin() + kBlock, chip.begin() + 2 * kBlock, 0xFF);
  chip[0x10] ^= 0x81;
  chip[0x11] ^= 0x01;
  const auto whole = Diagnose(chip, buffer, std::nullopt);
  for (size_t piece : {size_t{1}, size_t{7}, size_t{2048}, size_t{4096 + 3}}) {
    SCOPED_TRACE(piece);
    VerifyTally t;
    for (size_t at = 0; at < chip.size(); at += piece) {
      const size_t n = std::min(piece, chip.size() - at);
      t.Add(at, std::span(chip).subspan(at, n), std::span(buffer).subspan(at, n));
    }
    t.Finish();
    EXPECT_EQ(t.Differing, kBlock + 2);
    EXPECT_EQ(t.BlocksDiffering, 2u);
    EXPECT_EQ(t.BlocksErased, 1u);
    ASSERT_EQ(t.First.size(), 2u);
    EXPECT_EQ(t.First[0].Address, 0x10u);
    EXPECT_EQ(t.First[0].Length, 2u);
    EXPECT_EQ(t.First[1].Address, kBlock);
    EXPECT_EQ(t.First[1].Length, kBlock);
    EXPECT_EQ(t.BitsCleared, whole.BitsCleared);
    EXPECT_EQ(t.BitsSet, whole.BitsSet);
  }
}

// Past the ranges kept, only the counts go on.
TEST(VerifyTally, KeepsTheFirstRangesAndCountsTheRest) {
  Bytes buffer(1024, 0x00);
  Bytes chip = buffer;
  for (size_t a = 0; a < chip.size(); a += 2) chip[a] = 0x01;
  const auto d = Diagnose(chip, buffer, std::nullopt);
  EXPECT_EQ(d.Differing, 512u);
  ASSERT_EQ(d.First.size(), VerifyTally::kRanges);
  EXPECT_EQ(d.First.back().Address, 2 * (VerifyTally::kRanges - 1));
}

}  // namespace
