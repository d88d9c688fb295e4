#include "link/discovery.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_format.h"
#include "data/firmware.h"
#include "link/channel_ops.h"
#include "link/codec.h"
#include "link/firmware_upgrade.h"
#include "link/link_texts.h"
#include "link/reply_routes.h"
#include "session/log_lines.h"
#include "session/production_record.h"

namespace nx::link {

namespace {

constexpr const char* kSearchingCaption = "Searching Devices............";

constexpr std::array<uint8_t, 10> kHelloFrame = {0xC0, 0xA3, 0xA5, 0x35, 0xC0,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

void ClearPortList(session::Session& s) {
  s.Ctl.ComboBoxCOM.Items.clear();
  s.Ctl.ComboBoxCOM.ItemIndex = -1;
}

std::string Holders(const std::vector<seams::PortHolder>& holders) {
  std::string out;
  for (size_t i = 0; i < holders.size(); ++i) {
    if (i) out += "、";
    out += base::Format(text::kPortHolder, holders[i].Name.c_str(),
                        std::to_string(holders[i].Pid).c_str());
  }
  return out;
}

// The log's line for a port that would not open.
std::string RefusalLine(const seams::CandidatePort& port) {
  const seams::PortRefusal& r = *port.Refusal;
  const std::string head = base::Format(text::kPortRefused, port.Path.c_str());
  switch (r.Kind) {
    case seams::RefusalKind::NoPermission:
      if (r.Group.empty()) {
        return head + base::Format(text::kPortNoPermissionMode, seams::ModeText(r.Mode).c_str());
      }
      if (r.InGroupAlready)
        return head + base::Format(text::kPortNoPermissionLogin, r.Group.c_str());
      return head + base::Format(text::kPortNoPermissionJoin, r.Group.c_str(), r.Group.c_str());
    case seams::RefusalKind::Busy:
      if (r.Holders.empty()) return head + text::kPortBusy;
      return head + base::Format(text::kPortBusyBy, Holders(r.Holders).c_str());
    case seams::RefusalKind::Gone:
      return head + text::kPortGone;
    case seams::RefusalKind::Other:
      break;
  }
  return head + r.SystemText;
}

// True when `texts` are the last lines of the log already: start-up lists the ports twice
// in a row, and the second listing has nothing new to tell.
bool LastInLog(const session::InfoLog& log, const std::vector<std::string>& texts) {
  const auto& lines = log.Lines();
  if (texts.size() > lines.size()) return false;
  const size_t from = lines.size() - texts.size();
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!lines[from + i].ends_with(" " + texts[i])) return false;
  }
  return true;
}

}  // namespace

void ListSerialPorts(session::Session& s) {
  auto& combo = s.Ctl.ComboBoxCOM;
  ClearPortList(s);
  s.UnopenedPorts.clear();
  s.PortSerials.clear();
  // Only ports that opened and closed again are listed; the others are told with the reason.
  for (auto& port : s.platform.CandidatePorts()) {
    if (port.Refusal) {
      s.UnopenedPorts.push_back(std::move(port));
    } else {
      combo.Items.push_back(std::move(port.Path));
      s.PortSerials.push_back(std::move(port.Serial));
    }
  }
  combo.Text = combo.Items.empty() ? "No Device Avalible" : combo.Items.back();
  std::vector<std::string> told;
  for (const auto& port : s.UnopenedPorts) told.push_back(RefusalLine(port));
  if (!LastInLog(s.Log, told)) {
    for (const auto& line : told) session::AddInfoLine(s, line, session::LineKind::Warning);
  }
  s.ui.Changed();
}

void BitBtnFreshClick(session::Session& s) {
  ClearPortList(s);
  s.ConnectedCount = 0;
  for (int n = 0; n < session::kChannels; ++n) {
    AbandonRawTransfer(s, n);
    if (s.Ports[n]->IsOpen()) s.Ports[n]->Close();
    s.Ch[n].Connected = 0;
    s.Ch[n].Busy = 0;
    s.Ch[n].Silent = false;
    s.Ch[n].SearchTicks = 0;
  }
  ListSerialPorts(s);
}

void BitBtnFindCOMClick(session::Session& s) {
  s.ConnectedCount = 0;
  ClearPortList(s);
  for (int n = 0; n < session::kChannels; ++n) {
    auto& ch = s.Ch[n];
    // The answer to the hello frame must not be taken for raw chip data; a cut push is
    // logged as failed before the bars start afresh.
    AbandonRawTransfer(s, n);
    ch.RxCount = 0;
    ch.Busy = 0;
    // Every port closes: no channel has a unit until one answers this search.
    ch.Connected = 0;
    ch.Silent = false;
    ch.SearchTicks = 0;
    ch.Gauge->Enabled = false;
    ch.Gauge->Position = 0;
    ch.Gauge->Red = false;
    ch.Gauge->Orange = false;
    if (s.Ports[n]->IsOpen()) s.Ports[n]->Close();
  }
  ListSerialPorts(s);

  const auto& ports = s.Ctl.ComboBoxCOM.Items;
  for (size_t n = ports.size(); n < session::kChannels; ++n) {
    auto& rec = s.Rec.Ch[n];
    rec.Port.clear();
    rec.PortSerial.clear();
    rec.Programmer.clear();
  }
  for (int n = 0; n < session::kChannels && n < static_cast<int>(ports.size()); ++n) {
    s.Ch[n].TimeOut = 500;
    s.Ch[n].Connected = 0;
    s.Ctl.InfoPanel.Caption = kSearchingCaption;
    const std::string name = ports[n];
    s.Rec.Ch[n].Port = name;
    s.Rec.Ch[n].PortSerial = s.PortSerials[static_cast<size_t>(n)];
    s.Rec.Ch[n].Programmer.clear();
    session::AddInfoLine(
        s, "Checking Device " + std::to_string(n + 1) + " In " + name + "............");
    std::string reason;
    if (!s.Ports[n]->Open(name, reason)) {
      // The search ends at the port that failed; the other channel is not tried.
      s.ui.ErrorBox("Error opening serial port:" + name);
      return;
    }
    s.platform.Sleep50ms();
    if (s.Ports[n]->IsOpen()) {
      s.Ch[n].SearchTicks = kSearchTicks;
      SendHelloFrame(s, n);
    }
  }
}

namespace {

void EndSearchOn(session::Session& s, int n) {
  s.Ch[n].SearchTicks = 0;
  // The banner never says the search goes on once every port has its result.
  auto& banner = s.Ctl.InfoPanel.Caption;
  if (!Searching(s, 0) && !Searching(s, 1) && banner == kSearchingCaption) {
    banner = session::kNoDevice;
  }
}

}  // namespace

bool Searching(const session::Session& s, int n) {
  return s.Ch[n].SearchTicks > 0;
}

void SearchTick(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  if (ch.SearchTicks <= 0 || --ch.SearchTicks > 0) return;
  // The port stays open: a unit that answers late is still found.
  session::AddChannelLine(s, n, base::Format(text::kUnitNoAnswer, s.Rec.Ch[n].Port.c_str()),
                          session::LineKind::Warning);
  EndSearchOn(s, n);
  s.ui.Changed();
}

void MarkConnected(session::Session& s, int n) {
  if (s.Ch[n].Connected == 1) return;
  s.Ch[n].Connected = 1;
  ++s.ConnectedCount;
}

void SendHelloFrame(session::Session& s, int n) {
  s.Ports[n]->Write(kHelloFrame);
}

void HandleIdentFrame(session::Session& s, int n, uint16_t frame_len) {
  auto& ch = s.Ch[n];
  uint16_t count = std::min<uint16_t>(frame_len, static_cast<uint16_t>(ch.FrameBuf.size()));
  uint16_t len = 0;
  if (SlipDecode(ch.FrameBuf, count, ch.PktBuf, len) != kDecodeOk) return;
  const std::span<const uint8_t> packet(ch.PktBuf.data(), len);

  // Whatever it said, the unit answered: the search has its result for this port.
  EndSearchOn(s, n);
  std::string text = kModelText;
  if (CheckIdentification(packet, text) == 0) {
    if (data::VersionIsOlder(s, text) != 0) {
      StartFirmwareUpgrade(s, n);
      return;
    }
    MarkConnected(s, n);
    s.Rec.Ch[n].Programmer = text;
    ch.CurCmd = session::kCmdIdle;
    ch.TimeOut = 500;
    ch.Gauge->Enabled = true;
    if (n == 0) s.Ctl.InfoPanel.Caption = text;
    session::AddChannelLine(s, n, text::kUnitFound + text + "!");
    if (!ch.LostPort.empty()) {
      // Found again where it was lost; on another port it is another unit.
      if (ch.LostPort == s.Rec.Ch[n].Port) {
        session::AddChannelLine(s, n,
                                base::Format(text::kUnitFoundAgain, n + 1, ch.LostPort.c_str()));
      }
      ch.LostPort.clear();
      GaugeOf(s, n).Text.clear();
    }
    return;
  }
  text = kOlderModelText;
  if (CheckIdentification(packet, text) == 0) {
    // A unit of the older model is brought to the current firmware.
    StartFirmwareUpgrade(s, n);
    return;
  }
  ch.Connected = 0;
  session::AddChannelLine(s, n, std::string(text::kUnitNotFound), session::LineKind::Warning);
}

void ReceiveError(session::Session& s, int n) {
  s.Ch[n].Busy = 0;
}
void SPxComm1ReceiveError(session::Session& s) {
  ReceiveError(s, 0);
}
void SPxComm2ReceiveError(session::Session& s) {
  ReceiveError(s, 1);
}

void RequestHangup(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  if (ch.Connected || s.Ports[n]->IsOpen()) {
    // The unit is named, and what it was doing ends now: no reply can come any more.
    ch.LostPort = s.Rec.Ch[n].Port;
    const std::string line = base::Format(text::kUnitLost, n + 1, ch.LostPort.c_str());
    session::AddChannelLine(s, n, line, session::LineKind::Failure);
    GaugeOf(s, n).Text = base::Format(text::kUnitLostBar, n + 1);
    session::NoteResult(s, n, std::nullopt, line);
  }
  AbandonRawTransfer(s, n);
  if (ch.Busy) ReportChannelResult(s, n, true);
  if (s.Ports[n]->IsOpen()) s.Ports[n]->Close();
  ch.Connected = 0;
  ch.SearchTicks = 0;
  ch.Gauge->Enabled = false;
  // The list loses its first entry whichever channel hung up.
  auto& combo = s.Ctl.ComboBoxCOM;
  if (!combo.Items.empty()) combo.Items.erase(combo.Items.begin());
  if (combo.ItemIndex >= static_cast<int>(combo.Items.size())) combo.ItemIndex = -1;
  if (combo.Items.empty()) combo.Text = session::kPortPrompt;
  s.ui.Changed();
}
void SPxComm1RequestHangup(session::Session& s) {
  RequestHangup(s, 0);
}
void SPxComm2RequestHangup(session::Session& s) {
  RequestHangup(s, 1);
}

void ComboBoxCOMChange(session::Session& s) {
  s.RememberedPort = s.Ctl.ComboBoxCOM.Text;
}

}  // namespace nx::link
