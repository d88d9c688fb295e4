#include "qt/exit_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace nx::qt {

namespace {

// One pair per process: a signal handler can reach no object.
int g_pair[2] = {-1, -1};

void OnSignal(int signo) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signo);
  [[maybe_unused]] auto n = ::write(g_pair[1], &byte, 1);
  errno = saved;
}

}  // namespace

ExitSignals::ExitSignals(std::function<void(int)> on_signal) : on_signal_(std::move(on_signal)) {
  if (g_pair[0] < 0 &&
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pair) != 0) {
    return;
  }
  notifier_ = new QSocketNotifier(g_pair[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ExitSignals::Read);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // A second signal while the close path runs ends the program at once.
  sa.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &sa, &old_[i]);
}

ExitSignals::~ExitSignals() {
  if (!notifier_) return;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &old_[i], nullptr);
}

void ExitSignals::Read() {
  unsigned char byte = 0;
  while (::read(g_pair[0], &byte, 1) == 1) {
    if (on_signal_) on_signal_(byte);
  }
}

}  // namespace nx::qt
