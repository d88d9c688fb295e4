// A progress bar that follows a fast transfer: its value is always the channel's, its
// picture is redrawn at most every kPaceMs (50 times a second). QProgressBar repaints at
// once on every visible step, and a repaint (about 0.4 ms) costs more than a whole 4 KB
// block of the protocol.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QProgressBar;

namespace nx::gui {

class PacedBar : public QObject {
 public:
  static constexpr int kPaceMs = 20;

  // Lives as a child of the bar.
  explicit PacedBar(QProgressBar* bar);
  // `now`: the picture follows without delay (the end of an operation, another colour or
  // range), and a picture still owed goes with it.
  void SetValue(int value, bool now);

 private:
  void Paint();

  QProgressBar* bar_;
  QElapsedTimer painted_;
  QTimer timer_;
  bool owed_ = false;
};

}  // namespace nx::gui
