// The catalogue as the tree of the selection menu (PopupMenuNX), for the shell to render.
#pragma once

#include <string_view>
#include <vector>

#include "chips/chip_catalogue.h"

namespace nx::chips {

struct ChipMenuItem {
  enum class Kind : uint8_t { kSubmenu, kEntry, kSeparator };

  Kind kind = Kind::kSeparator;
  std::string_view Caption;          // empty for a separator
  const ChipEntry* Entry = nullptr;  // set for an entry
  std::vector<ChipMenuItem> Items;   // the contents of a submenu
};

// The caption of a group's submenu.
std::string_view MenuGroupCaption(MenuGroup group);

// The top-level items of the menu, in order.
std::vector<ChipMenuItem> BuildChipMenu();

}  // namespace nx::chips
