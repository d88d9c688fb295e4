#include "chips/chip_menu.h"

#include <algorithm>

namespace nx::chips {

namespace {

constexpr std::string_view kSpiFlash = "SPI  Flash";

struct GroupPlace {
  MenuGroup group;
  std::string_view caption;
  bool under_spi_flash;
};

constexpr GroupPlace kGroups[] = {
    {MenuGroup::kAdesto, "ADESTO", true},
    {MenuGroup::kSstMicrochip, "SST/Microchip", true},
    {MenuGroup::kKh25u, "KH25Uxx", true},
    {MenuGroup::kWinbond, "Winbond", true},
    {MenuGroup::kGigaDevice, "GigaDevice", true},
    {MenuGroup::kMacronix, "Macronix International", true},
    {MenuGroup::kM25p, "M25Pxx", true},
    {MenuGroup::kMd25, "MD25xxx", true},
    {MenuGroup::kPuya, "Puya Semiconductor", true},
    {MenuGroup::kOtherMakers, "其他厂家", true},
    {MenuGroup::kGeneric, "通用型号", true},
    {MenuGroup::kM45, "M45xxx Chips", true},
    {MenuGroup::kBoya, "Boya Microelectronice", true},
    {MenuGroup::kZealcore, "华虹（Zealcore）", true},
    {MenuGroup::kI2cEeprom, "I2C EEPROM", false},
    {MenuGroup::kSpiEeprom, "SPI EEPROM", false},
    {MenuGroup::kMicrowireEeprom, "Microwire EEPROM", false},
    {MenuGroup::kTempSensor, "Temp. Sensor", false},
    {MenuGroup::kEspressif, "ESPRESSIF(乐鑫信息）", false},
};

const GroupPlace* FindGroup(MenuGroup group) {
  for (const auto& g : kGroups) {
    if (g.group == group) return &g;
  }
  return nullptr;
}

ChipMenuItem& SubmenuOf(std::vector<ChipMenuItem>& items, std::string_view caption) {
  auto it = std::find_if(items.begin(), items.end(), [&](const ChipMenuItem& m) {
    return m.kind == ChipMenuItem::Kind::kSubmenu && m.Caption == caption;
  });
  if (it != items.end()) return *it;
  items.push_back({ChipMenuItem::Kind::kSubmenu, caption, nullptr, {}});
  return items.back();
}

}  // namespace

std::string_view MenuGroupCaption(MenuGroup group) {
  const GroupPlace* g = FindGroup(group);
  return g ? g->caption : std::string_view{};
}

std::vector<ChipMenuItem> BuildChipMenu() {
  std::vector<ChipMenuItem> top;
  // The catalogue is in menu order, so each submenu is made where its first entry appears.
  for (const ChipEntry& e : ChipCatalogue()) {
    std::vector<ChipMenuItem>* items = &top;
    if (const GroupPlace* g = FindGroup(e.Group)) {
      if (g->under_spi_flash) items = &SubmenuOf(top, kSpiFlash).Items;
      items = &SubmenuOf(*items, g->caption).Items;
    }
    if (e.SepAbove) items->push_back({});
    items->push_back({ChipMenuItem::Kind::kEntry, e.Caption, &e, {}});
  }
  return top;
}

}  // namespace nx::chips
