// Production options of TabProCtrl, the serial-number switch and the OK/NG panels.
#pragma once

#include "base/session.h"

namespace nx::app {

void SpinEditNumbChange(Session& s);
void CheckBoxAutClick(Session& s);
void CheckBoxSNClick(Session& s);

// Status-bar panels 2 and 3: after an on-line Auto with its caption, after an off-line
// report with the number alone.
void ShowOkTotal(Session& s);
void ShowOffLineOkTotal(Session& s);
void ShowOffLineNgTotal(Session& s);

}  // namespace nx::app
