// Production options of TabProCtrl, the serial-number switch and the OK/NG panels.
#pragma once

#include "base/app_hooks.h"  // CheckBoxAutClick, CheckBoxSNClick and the OK/NG panels
#include "base/session.h"

namespace nx::app {

void SpinEditNumbChange(Session& s);

}  // namespace nx::app
