// Controls that follow from the record: the OK/NG panels from the totals, each channel's
// state, and the boxes that a production switch enables.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"
#include "session/session.h"

namespace nx::session {

// Status-bar panels 2 and 3; on-line and off-line results count into the same totals.
void ShowOkTotal(Session& s);
void ShowNgTotal(Session& s);

// A chip ended on channel n: it counts into the channel's OK or NG and into the totals,
// on-line or off-line alike, so the channels' counts always add up to the totals.
void CountChip(Session& s, int n, bool ok);

// A channel awaiting a reply, pushing raw bursts or receiving a raw stream is at work: a new
// operation there would restart its transfer, and a change of the buffer or the chip would
// change the data it is taking.
bool ChannelWorking(const Session& s, int n);
inline constexpr base::Text kChannelBusy = NX_TR("session", "编程器%d正忙，请等待当前操作结束！");
inline constexpr const char* kChannelBusyEn = "Device %d is busy, wait until its operation ends!";
// What working channel n is doing, in the words of its command.
const char* WorkOf(const Session& s, int n);

// The busy text of every working channel, one a line; empty when none works.
std::string BusyReason(const Session& s);
// True, after telling why in a box, when a channel works: what would change the data or
// the chip of its operation must wait.
bool RefuseWhileWorking(Session& s);

// A failure box's text for failures of channels (0 or 1) with their messages, in their
// order: one line per message, naming every channel it happened on.
struct ChannelFailure {
  int Channel = 0;
  std::string Message;
};
inline constexpr base::Text kFailedChannel = NX_TR("session", "通道%d");
inline constexpr base::Text kChannelsAnd = NX_TR("session", "、");
inline constexpr base::Text kFailureSeparator = NX_TR("session", "：");
std::string ChannelFailureText(const std::vector<ChannelFailure>& failures);

// What channel n's unit is doing, as its panel tells it.
enum class ChannelStatus {
  Absent,  // no unit identified on it
  Idle,
  Busy,
  Lost,  // its port went away, or its unit left an operation unanswered
};
ChannelStatus StatusOf(const Session& s, int n);

// The insertion and removal times are set only with automatic detection on.
void FollowAutoSwitch(Session& s);
// The serial-number boxes are set only with serial numbers on.
void FollowSerialSwitch(Session& s);

}  // namespace nx::session
