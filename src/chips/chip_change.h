// The chip-change handling: completes the descriptor and fits the window to the family.
#pragma once

#include <string_view>

#include "base/session.h"

namespace nx::chips {

// Puts a chip name into MCUNameEdit; the change handling runs only when the text changes.
// Used by a catalogue choice and by loading a project file.
void SetChipNameText(app::Session& s, std::string_view name);

// Change event of MCUNameEdit.
void MCUNameEditChange(app::Session& s);

// One of these runs per chip change, by family.
void SetupFlashFamily(app::Session& s);
void SetupMicrowireFamily(app::Session& s);
void SetupSpiEepromFamily(app::Session& s);
void SetupI2cFamily(app::Session& s);

}  // namespace nx::chips
