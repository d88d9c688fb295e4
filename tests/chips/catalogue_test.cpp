/*
 * Pins the chip catalogue as a table. Some tests walk ChipCatalogue() and hold each entry to
 * general rules, such as which optional fields its family may carry; others compare chosen
 * entries, found with FindChipEntry, value by value. The rules catch an entry that contradicts
 * itself, the compared values one that is consistent but wrong. Totals and the last positions are
 * fixed too, so adding or removing an entry means changing the numbers in more than one test.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "chips/chip_catalogue.h"

using namespace nx::chips;

namespace {

constexpr uint32_t kKB = 1024;
constexpr uint32_t kMB = 1024 * kKB;

// Relies on the order of the MenuGroup values: a new flash menu group needs a value no higher than
// kZealcore to be counted. ESP8285 and AT45DB16E sit in later groups and stay out of this count
// although they are flash chips.
bool InSpiFlashMenu(MenuGroup g) {
  return g <= MenuGroup::kZealcore;
}

TEST(Catalogue, HasTheEntriesOfEveryMenuGroup) {
  std::map<MenuGroup, int> per_group;
  int spi_flash = 0;
  for (const auto& e : ChipCatalogue()) {
    ++per_group[e.Group];
    if (InSpiFlashMenu(e.Group)) ++spi_flash;
  }
  EXPECT_EQ(ChipCatalogue().size(), 187u);
  // The first fourteen groups listed below add up to 138; the other six add 20 + 13 + 9 + 4 + 1 +
  // 2 = 49, which makes 187.
  EXPECT_EQ(spi_flash, 138);

  const std::map<MenuGroup, int> expected = {
      {MenuGroup::kAdesto, 14},
      {MenuGroup::kSstMicrochip, 12},
      {MenuGroup::kKh25u, 5},
      {MenuGroup::kWinbond, 10},
      {MenuGroup::kGigaDevice, 33},
      {MenuGroup::kMacronix, 22},
      {MenuGroup::kM25p, 7},
      {MenuGroup::kMd25, 4},
      {MenuGroup::kPuya, 4},
      {MenuGroup::kOtherMakers, 10},
      {MenuGroup::kGeneric, 11},
      {MenuGroup::kM45, 3},
      {MenuGroup::kBoya, 2},
      {MenuGroup::kZealcore, 1},
      {MenuGroup::kI2cEeprom, 20},
      {MenuGroup::kSpiEeprom, 13},
      {MenuGroup::kMicrowireEeprom, 9},
      {MenuGroup::kTempSensor, 4},
      {MenuGroup::kEspressif, 1},
      {MenuGroup::kTopLevel, 2},
  };
  // Map equality compares the keys as well, so a group that has lost its last entry, or one not
  // listed above, fails just like a wrong count.
  EXPECT_EQ(per_group, expected);
  // Indexes 184 to 186 are the last three of 187, so these checks fix the order at the end of the
  // table.
  EXPECT_EQ(ChipCatalogue()[185].Caption, "FM24C32D");
  EXPECT_EQ(ChipCatalogue()[186].Caption, "AT45DB16E");
  EXPECT_EQ(ChipCatalogue()[184].Caption, "ESP8285");
}

TEST(Catalogue, CaptionsAreUniqueAndFitTheChipNameBox) {
  std::set<std::string_view> seen;
  size_t longest = 0;
  for (const auto& e : ChipCatalogue()) {
    // The caption is the look-up key, so of two entries sharing one, FindChipEntry could return
    // only one.
    EXPECT_TRUE(seen.insert(e.Caption).second) << "twice: " << e.Caption;
    EXPECT_FALSE(e.Caption.empty());
    EXPECT_LE(e.Caption.size(), 20u) << e.Caption;
    longest = std::max(longest, e.Caption.size());
  }
  // This caption has exactly 20 characters, so the limit checked above is reached and leaves no
  // slack.
  EXPECT_EQ(longest, std::string_view("1024M Bits(1024Mbit)").size());
}

TEST(Catalogue, EveryEntryIsConsistentWithItsFamily) {
  const std::set<int> families = {0, 1, 3, 5, 7, 9, 11, 16, 18, 32, 160, 176, 192, 208};
  for (const auto& e : ChipCatalogue()) {
    SCOPED_TRACE(std::string(e.Caption));
    EXPECT_TRUE(families.count(e.ChipFamily));
    EXPECT_GE(e.ChipSize, 16u);
    EXPECT_LE(e.ChipSize, 128 * kMB);  // the data buffer holds the largest chip
    // 0x1B is binary 0001 1011, so bit 2 and bits 5 to 7 must be clear in the table. Bit 6 (0x40)
    // is the one TakeChipOptions sets for a large flash, and it must not be stored here.
    EXPECT_EQ(e.ChipOptions & ~0x1B, 0) << "options beyond bits 0, 1, 3 and 4";

    // The split rests on the family numbers: the flash families end at 32 and the EEPROM families
    // begin at 160.
    const bool flash = e.ChipFamily < kFamilyI2c;
    // Serial flash carries an erase time; EEPROMs get theirs from the family set-up.
    EXPECT_EQ(e.EraseTime.has_value(), flash);
    EXPECT_EQ(e.PageSize.has_value(), !flash && e.ChipFamily != kFamilyMicrowire);
    EXPECT_EQ(e.I2cAddrMode.has_value(), e.ChipFamily == kFamilyI2c || e.ChipFamily == kFamilySpd);
    EXPECT_EQ(e.IdByte1.has_value(), e.IdByte2.has_value());
    if (!flash) {
      EXPECT_FALSE(e.IdByte1.has_value());
    }

    // Four-byte addressing exactly for the chips of 32 MB and more in families 0, 3 and 7.
    const bool four_byte_family = e.ChipFamily == 0 || e.ChipFamily == 3 || e.ChipFamily == 7;
    // Checked in both directions. W25x256xx, family 7 with 32 MB, must have bit 4; W25x16xx with 2
    // MB must not; AT25DN512 has 64 MB but belongs to family 1, so its options stay 0.
    EXPECT_EQ((e.ChipOptions & 0x10) != 0, four_byte_family && e.ChipSize >= 32 * kMB);
    EXPECT_EQ(e.Has(kSetOpFlag5), e.ChipFamily == kFamilyDataFlash);
    EXPECT_EQ(e.Has(kNoProtect), e.Caption == "ESP8285");
  }
}

TEST(Catalogue, FamiliesFollowTheMenuGroups) {
  // An upper bound only: a family listed for a group that no entry uses would go unnoticed.
  const std::map<MenuGroup, std::set<int>> allowed = {
      {MenuGroup::kAdesto, {1}},
      {MenuGroup::kSstMicrochip, {16, 0}},
      {MenuGroup::kKh25u, {0}},
      {MenuGroup::kWinbond, {7}},
      {MenuGroup::kGigaDevice, {3}},
      {MenuGroup::kMacronix, {5}},
      {MenuGroup::kM25p, {18}},
      {MenuGroup::kMd25, {7}},
      {MenuGroup::kPuya, {5}},
      {MenuGroup::kOtherMakers, {0, 11, 9, 7}},
      {MenuGroup::kGeneric, {0}},
      {MenuGroup::kM45, {0}},
      {MenuGroup::kBoya, {3}},
      {MenuGroup::kZealcore, {0}},
      {MenuGroup::kI2cEeprom, {160, 208}},
      {MenuGroup::kSpiEeprom, {176}},
      {MenuGroup::kMicrowireEeprom, {192}},
      {MenuGroup::kTempSensor, {208}},
      {MenuGroup::kEspressif, {3}},
      {MenuGroup::kTopLevel, {160, 32}},
  };
  for (const auto& e : ChipCatalogue()) {
    // at() throws for a group missing from the map, so a new group fails here until its families
    // are listed.
    EXPECT_TRUE(allowed.at(e.Group).count(e.ChipFamily)) << e.Caption;
  }
}

TEST(Catalogue, OnlyTheUnnamedEntriesLeaveTheChipCode) {
  std::set<std::string_view> without_code;
  for (const auto& e : ChipCatalogue()) {
    // Tests for an absent code, not for a zero one: MK25D80 holds code 0 and therefore stays out
    // of the set.
    if (!e.ChipCode) without_code.insert(e.Caption);
  }
  // Macronix, Puya, S25FL, M25Pxx, SST26VF, generic, M45EP, EN25T16, TS25L16BP, BY25D,
  // the GigaDevice chips of 32 MB and more, and AT45DB16E.
  EXPECT_EQ(without_code.size(), 22u + 4 + 7 + 7 + 6 + 11 + 3 + 1 + 1 + 2 + 18 + 1);
  for (auto c : {"MX25L3233", "P25D10H", "S25FL256xx", "M25P64x", "SST26VF064x", "64M Bits(64Mbit)",
                 "M45EP80xx", "EN25T16", "TS25L16BP", "BY25D80", "GD55B01GE", "AT45DB16E"}) {
    EXPECT_TRUE(without_code.count(c)) << c;
  }
  EXPECT_FALSE(without_code.count("GD25LH80CUIGR"));
  EXPECT_FALSE(without_code.count("MK25D80"));
}

// A few entries checked value by value.
struct ExpectedEntry {
  const char* caption;
  uint8_t family;
  // For this and the other optional fields, an empty value demands that the entry has none either.
  // A stored 0 is a value of its own and does not match it.
  std::optional<uint8_t> code;
  // In bytes; the smallest row, AT24C01, has 16.
  uint32_t size;
  std::optional<uint16_t> erase;
  std::optional<uint8_t> id1, id2;
  std::optional<uint16_t> page;
  std::optional<uint8_t> mode;
  uint8_t options;
  // Compared as a whole, so a surplus mark fails as well as a missing one.
  uint8_t marks;
};

constexpr auto kNo = std::nullopt;

TEST(Catalogue, EntriesHoldTheirValues) {
  const ExpectedEntry cases[] = {
      {"AT25DF011", 1, 0, 128 * kKB, 200, 0x1F, 0x42, kNo, kNo, 0, 0},
      {"AT25DN512", 1, 0, 64 * kMB, 4000, 0x1F, 0x42, kNo, kNo, 0, 0},
      {"SST25VF064x", 16, 5, 8 * kMB, 300, 0xBF, 0x25, kNo, kNo, 0, 0},
      {"SST26VF080x", 0, kNo, 1 * kMB, 100, 0xBF, 0x4B, kNo, kNo, 0x03, 0},
      {"KH25U0439F", 0, 3, 512 * kKB, 4500, kNo, kNo, kNo, kNo, 0, 0},
      {"W25x16xx", 7, 5, 2 * kMB, 500, kNo, kNo, kNo, kNo, 0, 0},
      {"W25x256xx", 7, 7, 32 * kMB, 5000, kNo, kNo, kNo, kNo, 0x10, 0},
      {"GD25Q10xx", 3, 1, 128 * kKB, 400, 0xC8, 0x40, kNo, kNo, 0, kPageErase},
      {"GD25LH80CUIGR", 3, 4, 1 * kMB, 300, 0xC8, 0x60, kNo, kNo, 0, kLowVolt},
      {"GD25LQ256D", 3, kNo, 32 * kMB, 5000, 0x10, 0x10, kNo, kNo, 0x10, kLowVolt},
      {"GD55B01GE", 3, kNo, 128 * kMB, 10000, 0x10, 0x10, kNo, kNo, 0x10, 0},
      {"MX25L3233", 5, kNo, 4 * kMB, 2200, 0xC2, 0x15, kNo, kNo, 0, kQeInStatus1},
      {"MX25U803xxx", 5, kNo, 1 * kMB, 600, 0xC2, 0x25, kNo, kNo, 0, kLowVolt},
      {"P25D40H", 5, kNo, 512 * kKB, 2000, 0x85, 0x13, kNo, kNo, 0, 0},
      {"S25FL256xx", 9, kNo, 16 * kMB, 7000, 0x01, 0x02, kNo, kNo, 0, 0},
      {"MK25D80", 7, 0, 1 * kMB, 800, kNo, kNo, kNo, kNo, 0, 0},
      {"1024M Bits(1024Mbit)", 0, kNo, 128 * kMB, 10000, 0x10, 0x10, kNo, kNo, 0x10, 0},
      {"M45EP20xx", 0, kNo, 256 * kKB, 700, 0x20, 0x40, kNo, kNo, 0, kPageErase},
      {"HF25QH128AE", 0, 7, 16 * kMB, 2000, kNo, kNo, kNo, kNo, 0, 0},
      {"AT24C01", 160, 0, 16, kNo, kNo, kNo, 4, 1, 0, 0},
      {"24xx102x", 160, 0, 128 * kKB, kNo, kNo, kNo, 256, 8, 0, 0},
      {"GT34C02-xxx", 208, 0, 256, kNo, kNo, kNo, 8, 0, 0, 0},
      {"M24M01x", 160, 0, 128 * kKB, kNo, kNo, kNo, 256, 24, 0, 0},
      {"25xx1024", 176, 0, 128 * kKB, kNo, kNo, kNo, 256, kNo, 0, 0},
      {"93xx56B", 192, 2, 256, kNo, kNo, kNo, kNo, kNo, 0x08, 0},
      {"93xx86", 192, 4, 2 * kKB, kNo, kNo, kNo, kNo, kNo, 0, 0},
      {"MCP98244T-BE/MNY", 208, 0, 512, kNo, kNo, kNo, 8, 0, 0, 0},
      {"ESP8285", 3, 4, 1 * kMB, 400, 0xC8, 0x40, kNo, kNo, 0, kNoProtect},
      {"FM24C32D", 160, 128, 4 * kKB, kNo, kNo, kNo, 32, 4, 0, 0},
      {"AT45DB16E", 32, kNo, 2112 * kKB, 500, 0x10, 0x10, kNo, kNo, 0, kPageErase | kSetOpFlag5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const ChipEntry* e = FindChipEntry(c.caption);
    // Stops the whole test at an unknown caption, because the checks below dereference the
    // pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ChipFamily, c.family);
    EXPECT_EQ(e->ChipCode, c.code);
    EXPECT_EQ(e->ChipSize, c.size);
    EXPECT_EQ(e->EraseTime, c.erase);
    EXPECT_EQ(e->IdByte1, c.id1);
    EXPECT_EQ(e->IdByte2, c.id2);
    EXPECT_EQ(e->PageSize, c.page);
    EXPECT_EQ(e->I2cAddrMode, c.mode);
    EXPECT_EQ(e->ChipOptions, c.options);
    EXPECT_EQ(e->Marks, c.marks);
  }
}

TEST(Catalogue, MX25L3233AloneKeepsQeInStatus1) {
  for (const auto& e : ChipCatalogue()) {
    // The mark has to be set on this chip and clear on the other 186. It decides where
    // TakeChipOptions puts the QE bit: in the first parameter byte instead of the second.
    EXPECT_EQ(e.Has(kQeInStatus1), e.Caption == "MX25L3233") << e.Caption;
  }
}

// The chip descriptor keeps an entry by its place.
TEST(Catalogue, EachEntryIsAtItsPlaceAndACopyHasNone) {
  const auto all = ChipCatalogue();
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(CatalogueIndexOf(all[i]), i);
    EXPECT_EQ(CatalogueEntryAt(i), &all[i]);
  }
  // Equal values at another address: the place must follow from where an entry lies, not from what
  // it holds. Code that wants the index later has to pass references to the table's own entries.
  const ChipEntry copy = all[0];
  EXPECT_EQ(CatalogueIndexOf(copy), std::nullopt);
  EXPECT_EQ(CatalogueEntryAt(std::nullopt), nullptr);
  // The size is the first index past the end and must give null, not an out-of-range read.
  EXPECT_EQ(CatalogueEntryAt(all.size()), nullptr);
}

TEST(Catalogue, FM24C32DIsTheOnlyEepromWithChipCode128) {
  for (const auto& e : ChipCatalogue()) {
    if (e.ChipFamily >= kFamilyI2c) {
      // value_or(0) makes an entry without a code count as not being 128. Flash entries are left
      // out of the check by the family test above.
      EXPECT_EQ(e.ChipCode.value_or(0) == 128, e.Caption == "FM24C32D") << e.Caption;
    }
  }
}

TEST(Catalogue, FindsEntriesByExactCaptionOnly) {
  EXPECT_NE(FindChipEntry("W25x64xx"), nullptr);
  // Neither case nor blanks are adjusted, so a project that spells a chip differently finds no
  // entry for it.
  EXPECT_EQ(FindChipEntry("w25x64xx"), nullptr);
  EXPECT_EQ(FindChipEntry("W25x64xx "), nullptr);
  EXPECT_EQ(FindChipEntry(""), nullptr);
}

}  // namespace
