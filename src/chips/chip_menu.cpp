/*
 * Turns the flat chip catalogue into the nested items of the selection menu. BuildChipMenu walks
 * the entries once; FindGroup tells where an entry's group belongs, and SubmenuOf finds or makes
 * the submenu on the way there. A group under SPI flash sits two levels deep, the other listed
 * groups one level, and an entry whose group has no row in the table lands at the top. Items point
 * back to the catalogue's entries, so a chosen item leads straight to its values.
 */
#include "chips/chip_menu.h"

#include <algorithm>

#include "base/text.h"

namespace nx::chips {

namespace {

// Both the caption shown and the key by which SubmenuOf finds this submenu again.
constexpr std::string_view kSpiFlash = "SPI  Flash";

struct GroupPlace {
  MenuGroup group;
  base::Text caption;
  // True puts the group's submenu inside the SPI flash submenu, false directly at the top level.
  bool under_spi_flash;
};

// The order of rows does not set the order of the menu; the catalogue does. kTopLevel has no row
// on purpose of its meaning: a failed lookup is what keeps its entries out of any submenu.
constexpr GroupPlace kGroups[] = {
    {MenuGroup::kAdesto, NX_TR("chips", "ADESTO"), true},
    {MenuGroup::kSstMicrochip, NX_TR("chips", "SST/Microchip"), true},
    {MenuGroup::kKh25u, NX_TR("chips", "KH25Uxx"), true},
    {MenuGroup::kWinbond, NX_TR("chips", "Winbond"), true},
    {MenuGroup::kGigaDevice, NX_TR("chips", "GigaDevice"), true},
    {MenuGroup::kMacronix, NX_TR("chips", "Macronix International"), true},
    {MenuGroup::kM25p, NX_TR("chips", "M25Pxx"), true},
    {MenuGroup::kMd25, NX_TR("chips", "MD25xxx"), true},
    {MenuGroup::kPuya, NX_TR("chips", "Puya Semiconductor"), true},
    {MenuGroup::kOtherMakers, NX_TR("chips", "其他厂家"), true},
    {MenuGroup::kGeneric, NX_TR("chips", "通用型号"), true},
    {MenuGroup::kM45, NX_TR("chips", "M45xxx Chips"), true},
    {MenuGroup::kBoya, NX_TR("chips", "Boya Microelectronice"), true},
    {MenuGroup::kZealcore, NX_TR("chips", "华虹（Zealcore）"), true},
    {MenuGroup::kI2cEeprom, NX_TR("chips", "I2C EEPROM"), false},
    {MenuGroup::kSpiEeprom, NX_TR("chips", "SPI EEPROM"), false},
    {MenuGroup::kMicrowireEeprom, NX_TR("chips", "Microwire EEPROM"), false},
    {MenuGroup::kTempSensor, NX_TR("chips", "Temp. Sensor"), false},
    {MenuGroup::kEspressif, NX_TR("chips", "ESPRESSIF(乐鑫信息）"), false},
};

const GroupPlace* FindGroup(MenuGroup group) {
  for (const auto& g : kGroups) {
    if (g.group == group) return &g;
  }
  return nullptr;
}

// The reference points into `items` and lasts until the next item is added to that same vector.
ChipMenuItem& SubmenuOf(std::vector<ChipMenuItem>& items, std::string_view caption) {
  auto it = std::find_if(items.begin(), items.end(), [&](const ChipMenuItem& m) {
    return m.kind == ChipMenuItem::Kind::kSubmenu && m.Caption == caption;
  });
  if (it != items.end()) return *it;
  items.push_back({ChipMenuItem::Kind::kSubmenu, caption, nullptr, {}});
  return items.back();
}

}  // namespace

// Empty for a group without a row, such as kTopLevel.
std::string_view MenuGroupCaption(MenuGroup group) {
  const GroupPlace* g = FindGroup(group);
  return g ? std::string_view(g->caption) : std::string_view{};
}

std::vector<ChipMenuItem> BuildChipMenu() {
  std::vector<ChipMenuItem> top;
  // The catalogue is in menu order, so each submenu is made where its first entry appears.
  for (const ChipEntry& e : ChipCatalogue()) {
    std::vector<ChipMenuItem>* items = &top;
    if (const GroupPlace* g = FindGroup(e.Group)) {
      // The next call adds to this inner list and not to `top`, so the pointer taken here stays
      // valid while the group's submenu is made.
      if (g->under_spi_flash) items = &SubmenuOf(top, kSpiFlash).Items;
      items = &SubmenuOf(*items, g->caption).Items;
    }
    // A default item is a separator. It goes into the list the entry itself goes into, just before
    // it.
    if (e.SepAbove) items->push_back({});
    items->push_back({ChipMenuItem::Kind::kEntry, e.Caption, &e, {}});
  }
  return top;
}

}  // namespace nx::chips
