// The receive path of both channels: framed replies, channel 1's raw chip stream,
// and the dispatch of each reply.
#pragma once

#include <cstdint>
#include <span>

#include "session/session.h"

namespace nx::link {

inline constexpr int32_t kReceiveTimeout = 500;
inline constexpr int32_t kRawReadTimeout = 100;
inline constexpr int32_t kRawReadFirstPause = 50;

// The OnReceiveData events of the two ports.
void SPxComm1ReceiveData(session::Session& s, std::span<const uint8_t> chunk);
void SPxComm2ReceiveData(session::Session& s, std::span<const uint8_t> chunk);
void ReceiveData(session::Session& s, int n, std::span<const uint8_t> chunk);

// Cuts the next frame, delimiters included, out of RxBuf[pos .. RxCount) into FrameBuf.
// False when no frame is complete yet. A frame too long for FrameBuf is consumed and
// reported with frame_len 0.
bool ExtractFrame(session::Session& s, int n, uint16_t& pos, uint16_t& frame_len);
// Decodes and checks the frame in FrameBuf and hands it to the handler of CurCmd.
void HandleReplyFrame(session::Session& s, int n, uint16_t frame_len);

// Held while a receive event or a timer tick is handled. A receive event that arrives
// inside another (a shell that ran a nested event loop) only queues its bytes; they are
// handled when the outermost event ends, so no handler ever runs inside another.
class EventScope {
 public:
  explicit EventScope(session::Session& s);
  ~EventScope();
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;

 private:
  session::Session& s_;
};

}  // namespace nx::link
