// Controls that follow from the record: the OK/NG panels from the totals, each channel's
// state, and the boxes that a production switch enables.
#pragma once

#include "session/session.h"

namespace nx::session {

// Status-bar panels 2 and 3; on-line and off-line results count into the same totals.
void ShowOkTotal(Session& s);
void ShowNgTotal(Session& s);

// A chip ended on channel n: it counts into the channel's OK or NG and into the totals,
// on-line or off-line alike, so the channels' counts always add up to the totals.
void CountChip(Session& s, int n, bool ok);

// What channel n's unit is doing, as its panel tells it.
enum class ChannelStatus {
  Absent,  // no unit identified on it
  Idle,
  Busy,
  Lost,  // its port went away, or its unit left an operation unanswered
};
ChannelStatus StatusOf(const Session& s, int n);

// The insertion and removal times are set only with automatic detection on.
void FollowAutoSwitch(Session& s);
// The serial-number boxes are set only with serial numbers on.
void FollowSerialSwitch(Session& s);

}  // namespace nx::session
