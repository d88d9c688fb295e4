// The search box's matching: what the operator types against the catalogue's captions.
#include "chips/chip_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace nx::chips;

namespace {

// Copies the captions out of the entry pointers, so that a failed comparison prints readable text
// instead of addresses.
std::vector<std::string> Captions(const std::vector<const ChipEntry*>& entries) {
  std::vector<std::string> out;
  for (const ChipEntry* e : entries) out.emplace_back(e->Caption);
  return out;
}

struct MatchCase {
  const char* typed;
  std::vector<std::string> first;  // the first matches, in catalogue order
  // Holds the full number of matches, so first may name only the leading ones: "W25X" lists two
  // captions and counts ten.
  size_t count;
};

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, GivesTheEntriesHoldingEveryWordInCatalogueOrder) {
  const auto& c = GetParam();
  const auto got = Captions(MatchChips(c.typed));
  EXPECT_EQ(got.size(), c.count) << c.typed;
  // Stops here when there are too few matches, since the range built next would otherwise run past
  // the end of got.
  ASSERT_GE(got.size(), c.first.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(c.first.size())),
            c.first)
      << c.typed;
}

INSTANTIATE_TEST_SUITE_P(Typed, Matching,
                         ::testing::Values(MatchCase{"", {}, 0}, MatchCase{"   ", {}, 0},
                                           MatchCase{"w25x40", {"W25x40xx"}, 1},  // either case
                                           MatchCase{"W25X", {"W25x05xx", "W25x10xx"}, 10},
                                           MatchCase{
                                               "x 40 w25", {"W25x40xx"}, 1},  // words in any order
                                           MatchCase{"no such chip", {}, 0}));

TEST(ChipTypedWhole, TakesAWholeCaptionOrTheOnlyMatchAndNothingElse) {
  // A null result must end the test here, because the next line dereferences it. The mixed case
  // typed still has to give the catalogue's own spelling.
  ASSERT_NE(ChipTypedWhole("w25x40XX"), nullptr);
  EXPECT_EQ(ChipTypedWhole("w25x40XX")->Caption, "W25x40xx");
  ASSERT_NE(ChipTypedWhole("x40 w25"), nullptr);
  EXPECT_EQ(ChipTypedWhole("x40 w25")->Caption, "W25x40xx");
  EXPECT_EQ(ChipTypedWhole("W25x"), nullptr);  // ten matches: none is chosen for the operator
  EXPECT_EQ(ChipTypedWhole(""), nullptr);
}

TEST(Matching, EveryEntryIsFoundByItsWholeCaption) {
  for (const ChipEntry& e : ChipCatalogue()) {
    const auto found = MatchChips(e.Caption);
    // Searches by address, not by caption: MatchChips has to return pointers into the catalogue
    // itself, and an equal copy would not count.
    EXPECT_NE(std::find(found.begin(), found.end(), &e), found.end()) << e.Caption;
  }
}

}  // namespace
