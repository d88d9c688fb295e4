// Waiting for the program while it works: QTest::qWaitFor sleeps 10 ms between its turns,
// which adds that to every reply of a transfer; an event loop of its own waits in poll and
// handles each reply as it arrives, as the running program does.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace nxtest {

inline bool Until(const std::function<bool()>& done, int ms) {
  if (done()) return true;
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  check.start(2);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

}  // namespace nxtest
