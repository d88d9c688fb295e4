/*
 * Starts the two periodic timers that run supervision on a session, with an optional callback
 * after each tick. The session is held by reference in both handlers, so it must outlive the
 * timers' owner.
 */
#include "qt/supervision_timers.h"

#include <QTimer>
#include <QtGlobal>
#include <algorithm>

#include "app/supervision.h"

namespace nx::qt {

namespace {

constexpr int kTimer1Ms = 10;
constexpr int kTimer2Ms = 170;
// Timer1 cannot tick faster than once a millisecond.
constexpr int kMaxSpeedup = kTimer1Ms;

int Speedup() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue(kTimerSpeedupVariable, &ok);
  // A value that is unset, not a number or below 2 gives the normal pace.
  return ok && n > 1 ? std::min(n, kMaxSpeedup) : 1;
}

}  // namespace

SupervisionTimers::SupervisionTimers(session::Session& s, QObject* owner,
                                     std::function<void()> after_tick)
    : timer1_(new QTimer(owner)), timer2_(new QTimer(owner)) {
  const int speedup = Speedup();
  timer1_->setObjectName("Timer1");
  timer1_->setTimerType(Qt::PreciseTimer);
  timer1_->setInterval(kTimer1Ms / speedup);
  timer2_->setObjectName("Timer2");
  timer2_->setTimerType(Qt::PreciseTimer);
  // The division drops the fraction: a speedup of 3 gives 3 ms for Timer1 and 56 ms for Timer2.
  timer2_->setInterval(kTimer2Ms / speedup);
  QObject::connect(timer1_, &QTimer::timeout, owner, [&s, after_tick] {
    app::Timer1Timer(s);
    if (after_tick) after_tick();
  });
  QObject::connect(timer2_, &QTimer::timeout, owner, [&s, after_tick] {
    app::Timer2Timer(s);
    if (after_tick) after_tick();
  });
  timer1_->start();
  timer2_->start();
}

}  // namespace nx::qt
