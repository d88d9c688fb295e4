/*
 * Session state becomes what the operator sees here: totals as status-bar panels, transfer flags
 * as busy texts and a channel status, failures as one message. ChannelWorking is the shared test
 * behind BusyReason, RefuseWhileWorking and StatusOf, so these agree on which channels are at
 * work. The functions that write controls finish with ui.Changed.
 */
#include "session/panels.h"

#include <array>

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

bool ChannelWorking(const Session& s, int n) {
  const auto& ch = s.Ch[n];
  // The raw read has one flag for the whole session and counts for channel index 0 only, so it
  // never makes channel index 1 busy.
  return ch.Busy || ch.RawPush || (n == 0 && s.RawRead);
}

const char* WorkOf(const Session& s, int n) {
  // Upgrade and comparison are tested before the record: an earlier operation's record can still
  // be open during an upgrade and would name the wrong work.
  if (s.Ch[n].FwUpgrade) return NX_TR("session", "固件升级");
  if (s.Cmp.Channel == n) return NX_TR("session", "比较芯片与缓冲区");
  const auto& rec = s.Rec.Ch[n];
  if (!rec.Open) return NX_TR("session", "操作");
  switch (rec.Op) {
    case seams::Operation::Download:
      return NX_TR("session", "下载数据");
    case seams::Operation::Auto:
      return NX_TR("session", "自动编程");
    case seams::Operation::BlankCheck:
      return NX_TR("session", "查空");
    case seams::Operation::Erase:
      return NX_TR("session", "擦除芯片");
    case seams::Operation::Program:
      return NX_TR("session", "编程");
    case seams::Operation::Verify:
      return NX_TR("session", "校验");
    case seams::Operation::Read:
      return NX_TR("session", "读取芯片");
    case seams::Operation::ChipId:
      return NX_TR("session", "读取芯片信息");
    case seams::Operation::AddressWrite:
      return NX_TR("session", "写入指定地址");
    case seams::Operation::OfflineResult:
      break;
  }
  return NX_TR("session", "操作");
}

std::string BusyReason(const Session& s) {
  std::string reason;
  for (int n = 0; n < kChannels; ++n) {
    if (!ChannelWorking(s, n)) continue;
    if (!reason.empty()) reason += "\n";
    reason += base::Format(kChannelBusy, n + 1);
  }
  return reason;
}

bool RefuseWhileWorking(Session& s) {
  const std::string reason = BusyReason(s);
  if (reason.empty()) return false;
  s.ui.InfoBox(reason);
  return true;
}

// Failures are grouped by message in order of first appearance. With {0, "A"}, {1, "B"}, {1, "A"},
// the first line names channels 1 and 2 for A and the second names channel 2 for B.
std::string ChannelFailureText(const std::vector<ChannelFailure>& failures) {
  std::string text;
  for (size_t i = 0; i < failures.size(); ++i) {
    const std::string& message = failures[i].Message;
    bool told = false;
    for (size_t j = 0; j < i; ++j) told = told || failures[j].Message == message;
    if (told) continue;
    // A channel that failed twice with the same words is named once.
    std::array<bool, kChannels> named{};
    for (size_t j = i; j < failures.size(); ++j) {
      const int n = failures[j].Channel;
      // The range test keeps the write inside named, whatever channel number a failure carries.
      if (failures[j].Message == message && n >= 0 && n < kChannels) named[n] = true;
    }
    std::string channels;
    for (int n = 0; n < kChannels; ++n) {
      if (!named[n]) continue;
      if (!channels.empty()) channels += kChannelsAnd;
      channels += base::Format(kFailedChannel, n + 1);
    }
    if (!text.empty()) text += "\n";
    text += channels + kFailureSeparator + message;
  }
  return text;
}

ChannelStatus StatusOf(const Session& s, int n) {
  const auto& ch = s.Ch[n];
  // Work in progress outranks a lost port or a silent unit, so a channel shows Lost only once its
  // transfer flags are cleared.
  if (ChannelWorking(s, n)) return ChannelStatus::Busy;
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
  // The boxes have different types; the casts give the braced list the single element type that
  // the loop needs.
  for (Control* box : {static_cast<Control*>(&c.SNEdit), static_cast<Control*>(&c.GainEdit),
                       static_cast<Control*>(&c.AddrEdit), static_cast<Control*>(&c.ChkBoxPCSN),
                       static_cast<Control*>(&c.SNOrderChk), static_cast<Control*>(&c.ChkBoxStrSN),
                       static_cast<Control*>(&c.BitBtnFixSN)}) {
    box->Enabled = on;
  }
  s.ui.Changed();
}

}  // namespace nx::session
