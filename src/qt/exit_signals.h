// SIGTERM, SIGINT and SIGHUP end the run through the main window's close path.
// The handler only writes the signal's number into a socket pair; the event loop
// reads it and calls `on_signal` on the UI thread.
#pragma once

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace nx::qt {

class ExitSignals : public QObject {
  Q_OBJECT
 public:
  explicit ExitSignals(std::function<void(int)> on_signal);
  ~ExitSignals() override;
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

 private:
  void Read();

  std::function<void(int)> on_signal_;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction old_[3]{};
};

}  // namespace nx::qt
