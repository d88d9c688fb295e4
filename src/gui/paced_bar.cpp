/*
 * Gives the bar its new value at once but delays the repaint until kPaceMs after the last one.
 * Updates stay disabled while a repaint is owed, until Paint, run by the timer or by `now`,
 * enables them.
 */
#include "gui/paced_bar.h"

#include <QProgressBar>
#include <algorithm>

namespace nx::gui {

PacedBar::PacedBar(QProgressBar* bar) : QObject(bar), bar_(bar) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Paint(); });
}

void PacedBar::SetValue(int value, bool now) {
  if (bar_->value() == value) {
    if (now && owed_) Paint();
    return;
  }
  if (!owed_ && (now || !painted_.isValid() || painted_.elapsed() >= kPaceMs)) {
    bar_->setValue(value);
    painted_.start();
    return;
  }
  // Updates held off: the new value without its repaint.
  if (!owed_) bar_->setUpdatesEnabled(false);
  owed_ = true;
  bar_->setValue(value);
  if (now) return Paint();
  // If 15 ms have passed, the timer waits 5 ms more; later values leave it running, so a steady
  // stream cannot postpone the repaint.
  if (!timer_.isActive())
    timer_.start(static_cast<int>(std::max<qint64>(0, kPaceMs - painted_.elapsed())));
}

void PacedBar::Paint() {
  timer_.stop();
  owed_ = false;
  bar_->setUpdatesEnabled(true);  // schedules the repaint
  painted_.start();
}

}  // namespace nx::gui
