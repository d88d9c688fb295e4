// The two timers that drive supervision: Timer1 every 10 ms, Timer2 every 170 ms.
#pragma once

#include <functional>

class QObject;
class QTimer;

namespace nx::session {
struct Session;
}

namespace nx::qt {

// Set to N in the environment (2 to 10, more counts as 10), both timers tick N times as
// often. Every time-out is counted in Timer1 ticks and the bursts of bulk programming follow
// Timer2, so tests of a silent or dying unit end in a fraction of the time; unset, the
// program keeps its pace.
inline constexpr const char* kTimerSpeedupVariable = "NX_TIMER_SPEEDUP";

class SupervisionTimers {
 public:
  // Both timers are children of `owner` and tick only while it lives; they start at once.
  // `after_tick` runs after every tick of either (nxcli looks there whether a wait is over).
  SupervisionTimers(session::Session& s, QObject* owner, std::function<void()> after_tick = {});
  SupervisionTimers(const SupervisionTimers&) = delete;
  SupervisionTimers& operator=(const SupervisionTimers&) = delete;

 private:
  QTimer* timer1_ = nullptr;
  QTimer* timer2_ = nullptr;
};

}  // namespace nx::qt
