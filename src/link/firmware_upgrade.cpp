#include "link/firmware_upgrade.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>

#include "base/firmware_keys.h"
#include "base/text_format.h"
#include "link/channel_ops.h"
#include "link/codec.h"
#include "link/discovery.h"
#include "link/link_texts.h"
#include "link/packets.h"
#include "link/reply_routes.h"
#include "session/log_lines.h"

namespace nx::link {

namespace {

constexpr size_t kGroups = kFirmwareBlockLen / 4;

bool PortOpen(session::Session& s, int n) {
  seams::SerialPort* port = PortOf(s, n);
  return port && port->IsOpen();
}

// The channels that identified themselves, whichever they are, and only while idle.
bool Upgradable(session::Session& s, int n) {
  const auto& ch = s.Ch[n];
  if (!s.FirmwareLoaded || !ch.Connected || ch.Busy || ch.RawPush) return false;
  // RawRead is one flag for the whole session and concerns channel 1 only, so it does not hold
  // back channel 2.
  return PortOpen(s, n) && !(n == 0 && s.RawRead);
}

// The version an identification text names from its " V"; the whole text without one.
std::string UnitVersion(const std::string& ident) {
  const size_t at = ident.find(" V");
  // Skips only the space: "X V1.2" gives "V1.2".
  return at == std::string::npos ? ident : ident.substr(at + 1);
}

std::string UpgradeQuestion(session::Session& s) {
  std::string question(text::kFirmwareAsk);
  for (int n = 0; n < session::kChannels; ++n) {
    if (!Upgradable(s, n)) continue;
    const std::string version = UnitVersion(s.Rec.Ch[n].Programmer);
    question += "\n" + base::Format(text::kFirmwareAskUnit, n + 1, version.c_str());
  }
  const auto& v = s.Fw.FwVersion;
  // A version that fills the array without a terminator is taken whole, with no read past its end.
  const std::string image(v.data(), std::find(v.begin(), v.end(), '\0') - v.begin());
  question += "\n" + base::Format(text::kFirmwareAskImage, image.c_str());
  return question;
}

}  // namespace

void StartFirmwareUpgrade(session::Session& s, int n) {
  if (!s.FirmwareLoaded) return;
  // A channel is never marked connected without an open port to upgrade through.
  if (!PortOpen(s, n)) return;
  auto& ch = s.Ch[n];
  // A unit upgraded at the search is one of the units that number chips on their own.
  MarkConnected(s, n);
  ch.CurCmd = session::kCmdFirmwareBlock;
  ch.GaugeTick = 0;
  ch.Busy = 1;
  ch.TimeOut = 500;
  ch.CurAdr = s.Fw.FwBase;
  ch.EndAdr = static_cast<uint32_t>((s.Fw.FwEnd - s.Fw.FwBase) / 1024 + 1);
  auto& gauge = GaugeOf(s, n);
  gauge.Enabled = true;
  gauge.Position = 2;
  gauge.Max = static_cast<int>(ch.EndAdr);
  gauge.Red = false;
  gauge.Orange = false;
  session::AddInfoLine(s, text::kFirmwareUpgradeStart[n]);
  SendFirmwareBlock(s, n, static_cast<uint16_t>(ch.CurAdr));
  s.ui.Changed();
}

void SendFirmwareBlock(session::Session& s, int n, uint16_t address) {
  auto& ch = s.Ch[n];
  const auto& image = s.Fw.FwImage;
  const uint16_t offset = static_cast<uint16_t>(address - s.Fw.FwBase);
  // The offset is below 65536, so the number stays below 64 and fits its byte. Offset 3072 is
  // block 3, whose data starts at image byte 6144.
  const auto block = static_cast<uint8_t>(offset / 1024);
  const auto [k0, k1] = base::FwBlockKeyPair(block);
  auto& p = ch.PktBuf;
  p[0] = kPktFirmwareBlock;
  p[1] = static_cast<uint8_t>(address);
  p[2] = static_cast<uint8_t>(address >> 8);
  p[3] = block;
  p[4] = static_cast<uint8_t>(ch.EndAdr);
  p[5] = 0x0F;
  p[6] = static_cast<uint8_t>(kFirmwareBlockLen);
  p[7] = static_cast<uint8_t>(kFirmwareBlockLen >> 8);
  // Offsets into the image wrap at 16 bits, as the image memory does.
  const uint16_t base = static_cast<uint16_t>(2 * offset);
  for (size_t i = 0; i < kGroups; ++i) {
    const uint16_t at = static_cast<uint16_t>(base + 4 * i);
    uint8_t* q = &p[kHeaderLen + 4 * i];
    q[0] = image[at] ^ k0;
    q[1] = image[static_cast<uint16_t>(at + 1)] ^ k1;
    q[2] = image[static_cast<uint16_t>(at + 2)] ^ k0;
    q[3] = k1;  // the group's fourth byte is not sent
  }
  const size_t body = kHeaderLen + kFirmwareBlockLen;
  // Taken over the bytes after the XOR and before SLIP escaping, then appended low byte first.
  const uint16_t check = base::FrameCheck16(std::span<const uint8_t>(p.data(), body), 0, body - 1);
  p[body] = static_cast<uint8_t>(check);
  p[body + 1] = static_cast<uint8_t>(check >> 8);
  const size_t framed = SlipEncode(std::span<const uint8_t>(p.data(), body + 2), ch.TxBuf);
  seams::SerialPort* port = PortOf(s, n);
  // SlipEncode returns 0 when it cannot frame the packet, and then nothing is written.
  if (port && framed) port->Write(std::span<const uint8_t>(ch.TxBuf.data(), framed));
}

void ContinueFirmwareUpgrade(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  GaugeOf(s, n).Position += 1;
  ch.CurAdr += 1024;
  // With a span of 2500, the step from offset 2048 to 3072 passes the end and finishes the
  // upgrade.
  if (ch.CurAdr < s.Fw.FwEnd) {
    SendFirmwareBlock(s, n, static_cast<uint16_t>(ch.CurAdr));
  } else {
    SendResetPacket(s, n, kPktReset);
    session::AddInfoLine(s, text::kFirmwareUpgradeDone[n]);
    ReportChannelResult(s, n, false);
  }
  s.ui.Changed();
}

void DoFirmwareUpgrade1Click(session::Session& s) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A failed lookup also counts as missing. Clearing FirmwareLoaded keeps a later search from
  // starting an upgrade with the image still in memory.
  if (!fs::exists(fs::path(s.WorkDir) / base::kFirmwareFileName, ec)) {
    s.FirmwareLoaded = 0;
    s.ui.InfoBox(text::kFirmwareFileMissing);
    return;
  }
  bool any = false;
  for (int n = 0; n < session::kChannels; ++n) any = any || Upgradable(s, n);
  if (any && !s.ui.Ask(UpgradeQuestion(s))) return;
  // The question ran the event loop: the channels are taken as they are now.
  bool started = false;
  for (int n = 0; n < session::kChannels; ++n) {
    if (!Upgradable(s, n)) continue;
    // Leftover received bytes would otherwise stand ahead of the reply to the first block.
    s.Ch[n].RxCount = 0;
    StartFirmwareUpgrade(s, n);
    started = true;
  }
  // Also reached when a unit was ready at the question but gone or busy by the answer.
  if (!started) s.ui.InfoBox(text::kNoDeviceConnected);
  s.ui.Changed();
}

}  // namespace nx::link
