// The two timers that drive supervision: Timer1 every 10 ms, Timer2 every 170 ms.
#pragma once

#include <functional>

class QObject;
class QTimer;

namespace nx::session {
struct Session;
}

namespace nx::qt {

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
