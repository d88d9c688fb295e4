/*
 * Keeps the menu's corner in the session and opens the modal selection dialog, storing the corner
 * first so that ChipWindowPosition already gives the new place.
 */
#include "chips/chip_selection.h"

#include "session/panels.h"

namespace nx::chips {

void SetMenuOrigin(session::Session& s, int x, int y) {
  s.Ctl.ChipWindowX = x;
  s.Ctl.ChipWindowY = y;
}

ScreenPoint ChipWindowPosition(const session::Session& s) {
  return {s.Ctl.ChipWindowX + 5, s.Ctl.ChipWindowY + 10};
}

void DevButtonClick(session::Session& s, const DevButtonPlace& place) {
  // A refused click leaves the stored corner unchanged.
  if (session::RefuseWhileWorking(s)) return;
  SetMenuOrigin(s, place.ButtonLeft + place.WindowLeft + place.ButtonWidth + 15,
                place.GroupBoxTop + place.WindowTop + 120);
  s.ui.ShowModal(seams::Dialog::ChipSelect);
}

}  // namespace nx::chips
