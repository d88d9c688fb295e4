#include "link/receive_path.h"

#include <algorithm>
#include <cstring>

#include "base/text_format.h"
#include "data/checksums.h"
#include "link/channel_ops.h"
#include "link/codec.h"
#include "link/compare_read.h"
#include "link/link_texts.h"
#include "link/reply_handlers.h"
#include "link/reply_routes.h"
#include "link/verify_readback.h"
#include "session/log_lines.h"
#include "session/production_record.h"

namespace nx::link {

namespace {

inline constexpr uint8_t kReportMark = 0xFD;

// Raw bytes go straight into the data buffer, or into the comparison with it; only their
// progress waits while another event is handled, so nothing ends a read inside it.
void StoreRaw(session::Session& s, std::span<const uint8_t> chunk) {
  s.RawTimeOut = kRawReadTimeout;
  if (Comparing(s, 0)) {
    CompareRaw(s, chunk);
  } else {
    s.Data.DataBuf.Write(s.RawCount, chunk);
  }
  s.RawCount += static_cast<uint32_t>(chunk.size());
}

// The read box and channel 1's bar follow the count; the last byte ends the read.
void RawReadProgress(session::Session& s) {
  s.Ctl.EditRD.Text = base::Format("0x%08x", s.RawCount);
  if (s.RawCount < uint64_t{s.Chip.ChipSizeKB} * 1024) {
    GaugeOf(s, 0).Position = static_cast<int>(s.RawCount / 1024);
    s.ui.Changed();
    return;
  }
  s.RawTimeOut = 0;
  s.RawRead = 0;
  GaugeOf(s, 0).Position = GaugeOf(s, 0).Max;
  if (Comparing(s, 0)) {
    EndComparison(s, 0, false);
    return;
  }
  s.DataLoaded = 1;
  session::AddChannelLine(s, 0, text::kRawReadComplete);
  session::EndRawReadRecord(s, false, text::kRawReadComplete);
  data::ShowReadSummary(s);
}

void RawReceive(session::Session& s, std::span<const uint8_t> chunk) {
  StoreRaw(s, chunk);
  RawReadProgress(s);
}

// Whether the bytes kept in RxBuf hold the start of a frame.
bool FramePending(const session::ChannelState& ch) {
  const auto* end = ch.RxBuf.data() + ch.RxCount;
  return std::find(ch.RxBuf.data(), end, kFrameEnd) != end;
}

// Appends to RxBuf; when it is full the oldest bytes give way (a frame that never
// closes), so RxBuf stays bounded and the newest frames still decode.
void AppendDroppingOldest(session::ChannelState& ch, std::span<const uint8_t> chunk) {
  constexpr size_t kCap = session::ChannelState::kRxSize;
  if (chunk.size() >= kCap) {
    chunk = chunk.subspan(chunk.size() - kCap);
    ch.RxCount = 0;
  }
  const size_t room = kCap - ch.RxCount;
  if (room < chunk.size()) {
    const size_t drop = chunk.size() - room;
    std::memmove(ch.RxBuf.data(), ch.RxBuf.data() + drop, ch.RxCount - drop);
    ch.RxCount = static_cast<uint16_t>(ch.RxCount - drop);
  }
  std::memcpy(ch.RxBuf.data() + ch.RxCount, chunk.data(), chunk.size());
  ch.RxCount = static_cast<uint16_t>(ch.RxCount + chunk.size());
}

// Handles every complete frame in RxBuf and keeps the bytes of an unfinished one.
// True when all it found were complete off-line reports.
bool ExtractAll(session::Session& s, int n) {
  auto& ch = s.Ch[n];
  uint16_t pos = 0;
  uint16_t start = 0;
  uint16_t frame_len = 0;
  bool any = false;
  bool reports_only = true;
  for (;;) {
    start = pos;
    if (!ExtractFrame(s, n, pos, frame_len)) break;
    any = true;
    reports_only &= frame_len > 1 && ch.Connected && ch.FrameBuf[1] == kReportMark;
    if (frame_len == 0) continue;
    const bool was_raw = n == 0 && s.RawRead;
    if (ch.Connected) {
      HandleReplyFrame(s, n, frame_len);
    } else {
      HandleIdentFrame(s, n, frame_len);
    }
    if (n == 0 && !was_raw && s.RawRead) {
      // The reply that started a raw read may share its chunk with the first raw bytes.
      const uint16_t end = ch.RxCount;
      ch.RxCount = 0;
      if (end > pos) RawReceive(s, std::span<const uint8_t>(ch.RxBuf.data() + pos, end - pos));
      return false;
    }
  }
  if (start >= ch.RxCount) {
    ch.RxCount = 0;
    return any && reports_only;
  }
  const uint16_t keep = static_cast<uint16_t>(ch.RxCount - start);
  std::memmove(ch.RxBuf.data(), ch.RxBuf.data() + start, keep);
  ch.RxCount = keep;
  return any && reports_only && !FramePending(ch);
}

void ReceiveFramed(session::Session& s, int n, std::span<const uint8_t> chunk) {
  auto& ch = s.Ch[n];
  const int32_t armed = ch.TimeOut;
  ch.TimeOut = kReceiveTimeout;
  bool reports_only = true;
  // Taken in pieces that fit, each followed by the frames it completes; only a full
  // buffer that holds no complete frame gives way.
  while (!chunk.empty()) {
    const size_t room = session::ChannelState::kRxSize - ch.RxCount;
    const size_t piece = std::min(chunk.size(), room > 0 ? room : session::ChannelState::kRxSize);
    AppendDroppingOldest(ch, chunk.first(piece));
    chunk = chunk.subspan(piece);
    reports_only &= ExtractAll(s, n);
    if (n == 0 && s.RawRead) {
      if (!chunk.empty()) RawReceive(s, chunk);
      return;
    }
  }
  // Reports of a unit working on its own say nothing about the reply awaited here; a
  // count that has run out is re-armed all the same, so that it can lapse again.
  if (reports_only && armed > 0) ch.TimeOut = armed;
}

void Receive(session::Session& s, int n, std::span<const uint8_t> chunk) {
  if (n == 0 && s.RawRead) {
    RawReceive(s, chunk);
  } else {
    ReceiveFramed(s, n, chunk);
  }
}

// Bytes that arrive inside another event wait; no handler runs for them now.
void Defer(session::Session& s, int n, std::span<const uint8_t> chunk) {
  if (n == 0 && s.RawRead) {
    StoreRaw(s, chunk);
    s.RawDeferred = 1;
    return;
  }
  auto& ch = s.Ch[n];
  AppendDroppingOldest(ch, chunk);
  ch.Deferred = 1;
}

}  // namespace

EventScope::EventScope(session::Session& s) : s_(s) {
  ++s_.EventDepth;
}

EventScope::~EventScope() {
  if (s_.EventDepth == 1) {
    for (bool again = true; again;) {
      again = false;
      if (s_.RawDeferred) {
        s_.RawDeferred = 0;
        if (s_.RawRead) RawReadProgress(s_);
      }
      for (int n = 0; n < session::kChannels; ++n) {
        auto& ch = s_.Ch[n];
        if (!ch.Deferred) continue;
        ch.Deferred = 0;
        again = true;
        const int32_t armed = ch.TimeOut;
        ch.TimeOut = kReceiveTimeout;
        if (n == 0 && s_.RawRead) {
          // Raw mode began while the bytes waited: they are stream data.
          const uint16_t count = ch.RxCount;
          ch.RxCount = 0;
          RawReceive(s_, std::span<const uint8_t>(ch.RxBuf.data(), count));
        } else if (ExtractAll(s_, n) && armed > 0) {
          ch.TimeOut = armed;
        }
      }
    }
  }
  --s_.EventDepth;
}

void ReceiveData(session::Session& s, int n, std::span<const uint8_t> chunk) {
  if (n < 0 || n >= session::kChannels || chunk.empty()) return;
  if (s.EventDepth > 0) {
    Defer(s, n, chunk);
    return;
  }
  EventScope scope(s);
  Receive(s, n, chunk);
}

void SPxComm1ReceiveData(session::Session& s, std::span<const uint8_t> chunk) {
  ReceiveData(s, 0, chunk);
}

void SPxComm2ReceiveData(session::Session& s, std::span<const uint8_t> chunk) {
  ReceiveData(s, 1, chunk);
}

bool ExtractFrame(session::Session& s, int n, uint16_t& pos, uint16_t& frame_len) {
  auto& ch = s.Ch[n];
  const uint16_t end = ch.RxCount;
  frame_len = 0;
  while (pos < end && ch.RxBuf[pos] != kFrameEnd) ++pos;
  if (pos >= end) return false;
  ++pos;
  // A doubled delimiter closes nothing: the last one opens the frame.
  while (pos < end && ch.RxBuf[pos] == kFrameEnd) ++pos;
  ch.FrameBuf[0] = kFrameEnd;
  size_t len = 1;
  bool too_long = false;
  while (pos < end) {
    const uint8_t b = ch.RxBuf[pos++];
    if (len < ch.FrameBuf.size()) {
      ch.FrameBuf[len++] = b;
    } else {
      too_long = true;
    }
    if (b == kFrameEnd) {
      frame_len = too_long ? 0 : static_cast<uint16_t>(len);
      return true;
    }
  }
  return false;
}

void HandleReplyFrame(session::Session& s, int n, uint16_t frame_len) {
  auto& ch = s.Ch[n];
  uint16_t count = std::min<uint16_t>(frame_len, static_cast<uint16_t>(ch.FrameBuf.size()));
  uint16_t decoded = 0;
  if (SlipDecode(ch.FrameBuf, count, ch.PktBuf, decoded) != kDecodeOk) return;
  ch.PktLen = decoded;
  if (ch.PktBuf[0] == kReportMark) {
    HandleOfflineReport(s, n);
    return;
  }
  const uint8_t r = CheckReply(std::span<const uint8_t>(ch.PktBuf.data(), decoded));
  if (!IsSuccess(r)) {
    if (ch.CurCmd == session::kCmdBlankCheck) {
      BlankCheckDone(s, n, r);
    } else if (ch.CurCmd == session::kCmdVerify && r == kResultChipSum) {
      if (!StartVerifyReadBack(s, n)) ReportChannelError(s, n, r);
    } else if (ch.CurCmd != session::kCmdIdle) {
      ReportChannelError(s, n, r);
    }
    return;
  }
  DispatchReply(s, n, r);
}

}  // namespace nx::link
