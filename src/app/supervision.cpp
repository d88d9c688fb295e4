#include "app/supervision.h"

#include <cstdio>

#include "base/text.h"
#include "data/checksums.h"
#include "link/channel_ops.h"
#include "link/compare_read.h"
#include "link/discovery.h"
#include "link/packets.h"
#include "link/receive_path.h"
#include "link/reply_handlers.h"
#include "session/log_lines.h"
#include "session/production_record.h"

namespace nx::app {

namespace {

constexpr base::Text kRawReadTimedOut = NX_TR("app", "读取芯片数据操作超时！");
constexpr base::Text kRawReadEndedByPause = NX_TR("app", "目标芯片数据已读出!");
constexpr base::Text kProgrammerTimeout[session::kChannels] = {
    NX_TR("app", "编程器1 ：操作超时！"), NX_TR("app", "编程器2 ：操作超时！")};
constexpr base::Text kChipTimeout[session::kChannels] = {NX_TR("app", "芯片1 ：操作超时！"),
                                                         NX_TR("app", "芯片2 ：操作超时！")};
constexpr uint8_t kFirstChipCmd = 16;

void FillGauge(session::Session& s, int n) {
  auto& gauge = link::GaugeOf(s, n);
  gauge.Position = gauge.Max;
}

// A count that is due (1) or was left at 0 or below lapses now: a supervised state is
// never left without a running time-out.
bool Lapses(int32_t& count) {
  if (count > 1) {
    --count;
    return false;
  }
  count = 0;
  return true;
}

void WatchRawRead(session::Session& s) {
  if (!s.RawRead) return;
  if (!Lapses(s.RawTimeOut)) return;
  s.RawRead = 0;
  if (s.RawCount < s.ReadLen) {
    session::AddChannelLine(s, 0, kRawReadTimedOut, session::LineKind::Failure);
    link::EndComparison(s, 0, true);
    session::EndRawReadRecord(s, true, kRawReadTimedOut);
    return;
  }
  FillGauge(s, 0);
  if (link::Comparing(s, 0)) {
    link::EndComparison(s, 0, false);
    return;
  }
  session::AddChannelLine(s, 0, kRawReadEndedByPause);
  session::EndRawReadRecord(s, false, kRawReadEndedByPause);
  data::ShowReadSummary(s);
}

void WatchChannel(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  if (!ch.Busy) return;
  if (ch.GaugeTick) {
    link::GaugeOf(s, n).Position += 1;
    s.ui.Changed();
  }
  if (!Lapses(ch.TimeOut)) return;
  const char* line = ch.CurCmd < kFirstChipCmd ? kProgrammerTimeout[n] : kChipTimeout[n];
  session::AddInfoLine(s, line, session::LineKind::Failure);
  session::NoteResult(s, n, std::nullopt, line);
  ch.Silent = true;
  link::ReportChannelResult(s, n, true);
}

}  // namespace

void Timer1Timer(session::Session& s) {
  // A tick never runs inside another event; a missed 10 ms tick costs nothing.
  if (s.EventDepth > 0) return;
  link::EventScope scope(s);
  WatchRawRead(s);
  for (int n = 0; n < session::kChannels; ++n) {
    WatchChannel(s, n);
    link::SearchTick(s, n);
  }
  // A comparison whose read was dropped without an end (a new device search, a receive
  // error) has no result and must not stay running.
  const int c = s.Cmp.Channel;
  if (c >= 0 && !s.Ch[c].Busy && !(c == 0 && s.RawRead)) link::EndComparison(s, c, true);
}

void Timer2Timer(session::Session& s) {
  if (s.EventDepth > 0) return;
  link::EventScope scope(s);
  for (int n = 0; n < session::kChannels; ++n) {
    auto& ch = s.Ch[n];
    if (!ch.RawPush) continue;
    ch.TimeOut = 0;
    link::GaugeOf(s, n).Position = static_cast<int>(ch.CurAdr + 32);
    if (ch.CurAdr < ch.EndAdr) {
      if (!link::SendRawBurst32K(s, n)) link::AbandonRawTransfer(s, n);
    } else if (!link::PortOf(s, n) || !link::PortOf(s, n)->IsOpen()) {
      link::AbandonRawTransfer(s, n);
    } else {
      link::EndRawPush(s, n);
    }
    s.ui.Changed();
  }
}

}  // namespace nx::app
