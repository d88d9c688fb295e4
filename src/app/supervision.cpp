#include "app/supervision.h"

#include <cstdio>

#include "base/log_lines.h"
#include "base/production_record.h"
#include "data/checksums.h"
#include "link/channel_ops.h"
#include "link/packets.h"
#include "link/receive_path.h"
#include "link/reply_handlers.h"

namespace nx::app {

namespace {

constexpr const char* kRawReadTimedOut = "读取芯片数据操作超时！";
constexpr const char* kRawReadEndedByPause = "目标芯片数据已读出!";
constexpr const char* kRawReadComplete = "目标芯片数据已读出。";
constexpr const char* kProgrammerTimeout[kChannels] = {"编程器1 ：操作超时！",
                                                       "编程器2 ：操作超时！"};
constexpr const char* kChipTimeout[kChannels] = {"芯片1 ：操作超时！", "芯片2 ：操作超时！"};
constexpr uint8_t kFirstChipCmd = 16;

void FillGauge(Session& s, int n) {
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

void WatchRawRead(Session& s) {
  if (s.RawRead != 1) return;
  if (!Lapses(s.RawTimeOut)) return;
  s.RawRead = 0;
  if (s.RawCount < s.ReadLen) {
    AddChannelLine(s, 0, kRawReadTimedOut, LineKind::Failure);
    EndRawReadRecord(s, true, kRawReadTimedOut);
    return;
  }
  FillGauge(s, 0);
  AddChannelLine(s, 0, kRawReadEndedByPause);
  EndRawReadRecord(s, false, kRawReadEndedByPause);
  data::ShowReadSummary(s);
}

void WatchChannel(Session& s, int n) {
  auto& ch = s.Ch[n];
  if (ch.Busy != 1) return;
  if (ch.GaugeTick == 1) {
    link::GaugeOf(s, n).Position += 1;
    s.ui.Changed();
  }
  if (!Lapses(ch.TimeOut)) return;
  const char* line = ch.CurCmd < kFirstChipCmd ? kProgrammerTimeout[n] : kChipTimeout[n];
  AddInfoLine(s, line, LineKind::Failure);
  NoteResult(s, n, std::nullopt, line);
  link::ReportChannelResult(s, n, true);
}

}  // namespace

void Timer1Timer(Session& s) {
  // A tick never runs inside another event; a missed 10 ms tick costs nothing.
  if (s.EventDepth > 0) return;
  link::EventScope scope(s);
  WatchRawRead(s);
  for (int n = 0; n < kChannels; ++n) WatchChannel(s, n);
}

void Timer2Timer(Session& s) {
  if (s.EventDepth > 0) return;
  link::EventScope scope(s);
  for (int n = 0; n < kChannels; ++n) {
    auto& ch = s.Ch[n];
    if (ch.RawPush != 1) continue;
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

void RawReadProgress(Session& s) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", s.RawCount);
  s.Ctl.EditRD.Text = text;
  if (s.RawCount < uint64_t{s.Chip.ChipSizeKB} * 1024) {
    link::GaugeOf(s, 0).Position = static_cast<int>(s.RawCount / 1024);
    s.ui.Changed();
    return;
  }
  s.RawTimeOut = 0;
  s.RawRead = 0;
  s.DataLoaded = 1;
  FillGauge(s, 0);
  AddChannelLine(s, 0, kRawReadComplete);
  EndRawReadRecord(s, false, kRawReadComplete);
  data::ShowReadSummary(s);
}

}  // namespace nx::app
