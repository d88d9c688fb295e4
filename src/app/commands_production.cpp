#include "app/commands_production.h"

#include "app/commands_texts.h"
#include "data/text_format.h"

namespace nx::app {

void SpinEditNumbChange(Session& s) {
  s.Ctl.ChkBoxNumb.Checked = s.Ctl.SpinEditNumb.Value > 0;
  s.ui.Changed();
}

void CheckBoxAutClick(Session& s) {
  const bool on = s.Ctl.CheckBoxAut.Checked;
  s.Ctl.SpinEditIn.Enabled = on;
  s.Ctl.SpinEditOut.Enabled = on;
  s.ui.Changed();
}

void CheckBoxSNClick(Session& s) {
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

void ShowOkTotal(Session& s) {
  s.Ctl.StatusPanels[2] = data::Format(text::kOkTotalPanel, s.OkTotal);
  s.ui.Changed();
}

void ShowNgTotal(Session& s) {
  s.Ctl.StatusPanels[3] = data::Format(text::kNgTotalPanel, s.NgTotal);
  s.ui.Changed();
}

// Off-line results count into the same totals and are shown the same way.
void ShowOffLineOkTotal(Session& s) {
  ShowOkTotal(s);
}

void ShowOffLineNgTotal(Session& s) {
  ShowNgTotal(s);
}

}  // namespace nx::app
