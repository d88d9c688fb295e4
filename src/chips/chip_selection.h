// The chip-selection window's opening and placement; an entry chosen there is taken by
// ChooseChip (chip_change.h).
#pragma once

#include "session/session.h"

namespace nx::chips {

// Positions the opening of the window is computed from: DevButton's inside its parent,
// GroupBox2's top inside its parent and the main window's on the screen.
struct DevButtonPlace {
  int ButtonLeft = 0;
  int ButtonWidth = 0;
  int GroupBoxTop = 0;
  int WindowLeft = 0;
  int WindowTop = 0;
};

struct ScreenPoint {
  int X = 0;
  int Y = 0;
};

void SetMenuOrigin(session::Session& s, int x, int y);
// Where the window itself goes: 5 pixels right of and 10 below the menu's corner.
ScreenPoint ChipWindowPosition(const session::Session& s);

// Opens the selection window beside DevButton and waits for it. The shell closes the window
// once an entry is chosen.
void DevButtonClick(session::Session& s, const DevButtonPlace& place);

}  // namespace nx::chips
