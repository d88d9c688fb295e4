// The fixed list of chip types the operator can choose from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace nx::chips {

// Family codes; the rest of the program tests them by range.
inline constexpr uint8_t kFamilySpiFlashEnd = 32;  // codes below are SPI NOR flash
inline constexpr uint8_t kFamilyDataFlash = 32;
inline constexpr uint8_t kFamilyI2c = 160;  // codes below are serial flash
inline constexpr uint8_t kFamilySpiEeprom = 176;
inline constexpr uint8_t kFamilyMicrowire = 192;
inline constexpr uint8_t kFamilySpd = 208;

// Where an entry sits in the selection menu.
enum class MenuGroup : uint8_t {
  kAdesto,
  kSstMicrochip,
  kKh25u,
  kWinbond,
  kGigaDevice,
  kMacronix,
  kM25p,
  kMd25,
  kPuya,
  kOtherMakers,
  kGeneric,
  kM45,
  kBoya,
  kZealcore,
  kI2cEeprom,
  kSpiEeprom,
  kMicrowireEeprom,
  kTempSensor,
  kEspressif,
  kTopLevel,
};

// Marks an entry may carry.
enum ChipMark : uint8_t {
  kLowVolt = 0x01,      // a 1.8 V part
  kPageErase = 0x02,    // erased page by page
  kNoProtect = 0x04,    // offers no protection options
  kSetOpFlag5 = 0x08,   // sets bit 5 of OpFlags
  kQeInStatus1 = 0x10,  // keeps its QE bit in the first status register; shows no SRWD box
};

// One catalogue entry. An optional value the entry does not name is not written when the
// entry is chosen: the descriptor keeps what it held.
struct ChipEntry {
  std::string_view Caption;
  MenuGroup Group;
  uint8_t ChipFamily;
  std::optional<uint8_t> ChipCode;
  uint32_t ChipSize;
  std::optional<uint16_t> EraseTime;
  std::optional<uint8_t> IdByte1;
  std::optional<uint8_t> IdByte2;
  std::optional<uint16_t> PageSize;
  std::optional<uint8_t> I2cAddrMode;
  uint8_t ChipOptions = 0;
  uint8_t Marks = 0;
  bool SepAbove = false;  // a menu separator stands above the entry

  bool Has(ChipMark m) const { return (Marks & m) != 0; }
};

// All 187 entries in menu order.
std::span<const ChipEntry> ChipCatalogue();

// The entry with this caption, or null.
const ChipEntry* FindChipEntry(std::string_view caption);

// An entry's place in the catalogue, which the chip descriptor keeps; none for a value that
// is not one of the catalogue's own entries.
std::optional<size_t> CatalogueIndexOf(const ChipEntry& entry);
// The entry at that place; null for none.
const ChipEntry* CatalogueEntryAt(std::optional<size_t> index);

}  // namespace nx::chips
