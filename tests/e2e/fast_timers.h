// For tests whose subject is a time-out or the pace of the bursts: the supervision timers
// of every shell and nxcli started while a FastTimers lives tick ten times as often.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include "qt/supervision_timers.h"
#include "until.h"

namespace nxtest {

class FastTimers {
 public:
  static constexpr int kSpeedup = 10;
  FastTimers() { qputenv(nx::qt::kTimerSpeedupVariable, QByteArray::number(kSpeedup)); }
  ~FastTimers() { qunsetenv(nx::qt::kTimerSpeedupVariable); }
  FastTimers(const FastTimers&) = delete;
  FastTimers& operator=(const FastTimers&) = delete;
};

// Until the window's Timer1 has ticked `ticks` times more: a time-out of that many ticks
// armed before has run out.
inline bool WaitTicks(QObject& window, int ticks, int ms) {
  auto* timer = window.findChild<QTimer*>("Timer1");
  if (timer == nullptr) return false;
  int seen = 0;
  const auto counting = QObject::connect(timer, &QTimer::timeout, [&seen] { ++seen; });
  const bool done = Until([&] { return seen >= ticks; }, ms);
  QObject::disconnect(counting);
  return done;
}

}  // namespace nxtest
