// Choosing a chip: the descriptor keeps the catalogue entry and the name, and the window
// fits the family.
#pragma once

#include <string_view>

#include "chips/chip_catalogue.h"
#include "session/session.h"

namespace nx::chips {

// A catalogue entry, as the selection menu and nxcli's `chip NAME` choose it: the entry's
// values into the descriptor, then the choice as for a project's chip. Once two routines,
// ApplyChipEntry (the entry's values) and MCUNameEditChange (the name box's change).
void ChooseChip(session::Session& s, const ChipEntry& entry);

// The chip a project file names, its values already read from the file into the descriptor:
// the catalogue's entry of that name, when there is one, is kept and gives the full size.
void ChooseProjectChip(session::Session& s, std::string_view name);

// The full size of the chip a project names, once it is chosen: the catalogue's for a name
// it knows, else the full size chosen before or, with none, the file's `size`. An empty name
// keeps the chip shown.
uint32_t ProjectChipFullSize(const session::Session& s, std::string_view name, uint32_t size);

// The chosen chip's name; the name box's prompt while none is chosen. A chip of another
// name is a chip change.
std::string_view ChosenName(const session::Session& s);

// The chosen chip's catalogue entry; null when none was chosen or the catalogue lacks it.
const ChipEntry* ChosenEntry(const session::ChipDescriptor& chip);

// One of these runs per chip change, by family.
void SetupFlashFamily(session::Session& s);
void SetupMicrowireFamily(session::Session& s);
void SetupSpiEepromFamily(session::Session& s);
void SetupI2cFamily(session::Session& s);

}  // namespace nx::chips
