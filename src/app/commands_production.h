// Production options of TabProCtrl and the serial-number switch.
#pragma once

#include "session/session.h"

namespace nx::app {

void SpinEditNumbChange(session::Session& s);
void CheckBoxAutClick(session::Session& s);
void CheckBoxSNClick(session::Session& s);

}  // namespace nx::app
