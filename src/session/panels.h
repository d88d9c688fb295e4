// Controls that follow from the record: the OK/NG panels from the totals, and the boxes
// that a production switch enables.
#pragma once

#include "session/session.h"

namespace nx::session {

// Status-bar panels 2 and 3; on-line and off-line results count into the same totals.
void ShowOkTotal(Session& s);
void ShowNgTotal(Session& s);

// The insertion and removal times are set only with automatic detection on.
void FollowAutoSwitch(Session& s);
// The serial-number boxes are set only with serial numbers on.
void FollowSerialSwitch(Session& s);

}  // namespace nx::session
