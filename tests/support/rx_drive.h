// Drives the receive path and both timers from a byte string: the first bytes choose a
// chip and the channels' states, the rest are chunks on either channel and timer ticks.
// Shared by the receive-path fuzz target and the test that replays its findings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "app/supervision.h"
#include "link/receive_path.h"
#include "session/channel_state.h"
#include "session/session.h"
#include "support/quiet_seams.h"

namespace nxtest::rx_drive {

using namespace nx;

using World = QuietSession<>;

// Every step a channel may await, in the order of their codes.
constexpr session::CurCmdValue kCmds[] = {
    session::kCmdReadBlock,    session::kCmdDownloadConfig, session::kCmdDownloadBlock,
    session::kCmdBulkDownload, session::kCmdBlankCheck,     session::kCmdErase,
    session::kCmdProgramBlock, session::kCmdBulkProgram,    session::kCmdVerify,
    session::kCmdBulkRead,     session::kCmdStoredImage,    session::kCmdAddressWrite,
    session::kCmdChipId,       session::kCmdFirmwareBlock,  session::kCmdIdle,
    session::kCmdCompareBlock};
constexpr uint8_t kFamilies[] = {0, 5, 32, 160, 176, 208};
constexpr uint32_t kSizes[] = {256, 4096, 64 * 1024, 1024 * 1024};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::span<const uint8_t> Take(size_t n) {
    n = std::min(n, size_ - pos_);
    auto out = std::span<const uint8_t>(data_ + pos_, n);
    pos_ += n;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

inline void SetUp(session::Session& s, Input& in) {
  const uint8_t flags = in.Byte();
  const uint8_t chip = in.Byte();
  auto& c = s.Chip;
  c.ChipFamily = kFamilies[(chip & 0x0F) % std::size(kFamilies)];
  c.ChipSize = kSizes[(chip >> 4) % std::size(kSizes)];
  c.ChipFullSize = c.ChipSize;
  c.ChipSizeKB = c.ChipSize >= 1024 ? c.ChipSize / 1024 : 0;
  c.LargeFlash = c.ChipFamily < 160 && c.ChipSizeKB >= 1024;
  c.EraseTime = 40;
  s.ReadLen = c.ChipSize >> (flags >> 6);
  s.BulkDownload = ((chip >> 6) & 1) != 0;
  s.RawRead = 0;
  s.RawCount = 0;
  s.Log.Clear();
  for (int n = 0; n < session::kChannels; ++n) {
    const uint8_t bits = in.Byte();
    auto& ch = s.Ch[n];
    ch.RxCount = 0;
    ch.Deferred = 0;
    ch.Connected = (bits & 1) != 0;
    ch.CurCmd = kCmds[(bits >> 4) % std::size(kCmds)];
    ch.AutoSeq = ((bits >> 2) & 1) != 0;
    ch.BulkStart = ((bits >> 3) & 1) != 0;
    ch.CurAdr = in.Byte();
    ch.EndAdr = c.ChipSizeKB;
    // Only states the program can reach: a busy channel has a running time-out, and
    // neither a burst push nor a raw read runs while the channel is busy.
    ch.Busy = ((bits >> 1) & 1) != 0;
    ch.RawPush = !ch.Busy && ((flags >> n) & 1) != 0;
    ch.TimeOut = ch.Busy ? 1 + in.Byte() * 4 : 0;
    ch.GaugeTick = ch.Busy;
  }
  if (!s.Ch[0].Busy && !s.Ch[0].RawPush && (flags & 4)) {
    s.RawRead = 1;
    s.RawTimeOut = 50;
    s.Ch[0].CurCmd = session::kCmdIdle;
  }
  // A comparison with the buffer takes the raw stream, or a channel's block replies.
  s.Cmp.Channel = -1;
  if (flags & 8) {
    for (int n = session::kChannels - 1; n >= 0; --n) {
      if (s.Ch[n].Busy && s.Ch[n].CurCmd == session::kCmdCompareBlock) s.Cmp.Channel = n;
    }
    if (s.RawRead) s.Cmp.Channel = 0;
    s.Cmp.Length = c.ChipSize;
    s.Cmp.Differing = 0;
    s.Cmp.First.clear();
  }
}

inline bool Settled(const session::Session& s) {
  return s.Ch[0].Busy == 0 && s.Ch[1].Busy == 0 && s.Ch[0].RawPush == 0 && s.Ch[1].RawPush == 0 &&
         s.RawRead == 0 && s.Cmp.Channel < 0;
}

// Runs one input on the world's session (which carries over from the input before, as
// in the fuzz target). False when a receive buffer overran or a channel never came to rest.
inline bool Drive(World& world, const uint8_t* data, size_t size) {
  session::Session& s = *world.session;
  Input in(data, size);
  SetUp(s, in);
  int ticks = 0;
  while (!in.empty()) {
    const uint8_t op = in.Byte();
    const int n = op & 1;
    switch ((op >> 1) & 3) {
      case 0:
      case 1: {
        const size_t len = in.Byte() | (static_cast<size_t>(op >> 3) << 8);
        const auto chunk = in.Take(len + 1);
        link::ReceiveData(s, n, chunk);
        break;
      }
      case 2:
        for (int i = 0; i <= (op >> 3); ++i) {
          app::Timer1Timer(s);
          if (++ticks % 17 == 0) app::Timer2Timer(s);
        }
        break;
      default:
        app::Timer2Timer(s);
    }
    if (s.Ch[0].RxCount > session::ChannelState::kRxSize ||
        s.Ch[1].RxCount > session::ChannelState::kRxSize) {
      return false;
    }
  }
  // Left alone, every channel comes to rest within its longest time-out and push.
  for (int i = 0; i < 20000 && !Settled(s); ++i) {
    app::Timer1Timer(s);
    if (++ticks % 17 == 0) app::Timer2Timer(s);
  }
  return Settled(s);
}

}  // namespace nxtest::rx_drive
