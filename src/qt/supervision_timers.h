// The two timers that drive supervision: Timer1 every 10 ms, Timer2 every 170 ms.
#pragma once

class QObject;
class QTimer;

namespace nx::app {
struct Session;
}

namespace nx::qt {

class SupervisionTimers {
 public:
  // Both timers are children of `owner` and tick only while it lives; they start at once.
  SupervisionTimers(app::Session& s, QObject* owner);
  SupervisionTimers(const SupervisionTimers&) = delete;
  SupervisionTimers& operator=(const SupervisionTimers&) = delete;

 private:
  QTimer* timer1_ = nullptr;
  QTimer* timer2_ = nullptr;
};

}  // namespace nx::qt
