/*
 * Carries session state over to the window: CountChip raises a channel's count and the matching
 * total, then has that total's panel rewritten, and the two switch functions pass a check box on
 * to the boxes it governs. Whatever writes a control ends by calling ui.Changed(), while StatusOf
 * only reads.
 */
#include "session/panels.h"

#include "base/text_format.h"

namespace nx::session {

void ShowOkTotal(Session& s) {
  s.Ctl.StatusPanels[2] = base::Format(kOkTotalPanel, s.OkTotal);
  s.ui.Changed();
}

void ShowNgTotal(Session& s) {
  s.Ctl.StatusPanels[3] = base::Format(kNgTotalPanel, s.NgTotal);
  s.ui.Changed();
}

void CountChip(Session& s, int n, bool ok) {
  if (ok) {
    s.ChannelOk[n] += 1;
    s.OkTotal += 1;
    ShowOkTotal(s);
  } else {
    s.ChannelNg[n] += 1;
    s.NgTotal += 1;
    ShowNgTotal(s);
  }
}

ChannelStatus StatusOf(const Session& s, int n) {
  const auto& ch = s.Ch[n];
  // The order ranks the states: a channel that is both busy and lost reports Busy, and a lost one
  // reports Lost even while Connected is still set.
  if (ch.Busy || ch.RawPush || (n == 0 && s.RawRead)) return ChannelStatus::Busy;
  if (!ch.LostPort.empty() || ch.Silent) return ChannelStatus::Lost;
  return ch.Connected ? ChannelStatus::Idle : ChannelStatus::Absent;
}

void FollowAutoSwitch(Session& s) {
  const bool on = s.Ctl.CheckBoxAut.Checked;
  s.Ctl.SpinEditIn.Enabled = on;
  s.Ctl.SpinEditOut.Enabled = on;
  s.ui.Changed();
}

void FollowSerialSwitch(Session& s) {
  auto& c = s.Ctl;
  const bool on = c.CheckBoxSN.Checked;
  for (Control* box : {static_cast<Control*>(&c.SNEdit), static_cast<Control*>(&c.GainEdit),
                       static_cast<Control*>(&c.AddrEdit), static_cast<Control*>(&c.ChkBoxPCSN),
                       static_cast<Control*>(&c.SNOrderChk), static_cast<Control*>(&c.ChkBoxStrSN),
                       static_cast<Control*>(&c.BitBtnFixSN)}) {
    box->Enabled = on;
  }
  s.ui.Changed();
}

}  // namespace nx::session
