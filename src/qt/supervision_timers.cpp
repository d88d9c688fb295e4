#include "qt/supervision_timers.h"

#include <QTimer>

#include "app/supervision.h"

namespace nx::qt {

SupervisionTimers::SupervisionTimers(session::Session& s, QObject* owner,
                                     std::function<void()> after_tick)
    : timer1_(new QTimer(owner)), timer2_(new QTimer(owner)) {
  timer1_->setObjectName("Timer1");
  timer1_->setTimerType(Qt::PreciseTimer);
  timer1_->setInterval(10);
  timer2_->setObjectName("Timer2");
  timer2_->setTimerType(Qt::PreciseTimer);
  timer2_->setInterval(170);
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
