#include "app/commands_production.h"

#include "app/claimed_serials.h"
#include "session/panels.h"

namespace nx::app {

void SpinEditNumbChange(session::Session& s) {
  s.Ctl.ChkBoxNumb.Checked = s.Ctl.SpinEditNumb.Value > 0;
  s.ui.Changed();
}

void CheckBoxAutClick(session::Session& s) {
  session::FollowAutoSwitch(s);
}

void CheckBoxSNClick(session::Session& s) {
  session::FollowSerialSwitch(s);
  // Numbers on again, perhaps after a restart: the counter starts past the record's.
  FollowClaimedCounter(s);
}

}  // namespace nx::app
