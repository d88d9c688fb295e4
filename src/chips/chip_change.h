// The chip-change handling: completes the descriptor and fits the window to the family.
#pragma once

#include <string_view>

#include "session/session.h"

namespace nx::chips {

// Puts a chip name into MCUNameEdit; the change handling runs only when the text changes.
// Used by a catalogue choice and by loading a project file.
void SetChipNameText(session::Session& s, std::string_view name);

// Change event of MCUNameEdit.
void MCUNameEditChange(session::Session& s);

// One of these runs per chip change, by family.
void SetupFlashFamily(session::Session& s);
void SetupMicrowireFamily(session::Session& s);
void SetupSpiEepromFamily(session::Session& s);
void SetupI2cFamily(session::Session& s);

}  // namespace nx::chips
