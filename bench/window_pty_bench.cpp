// The window answers while both channels transfer: a 10 ms probe timer in the program's
// event loop measures how late each of its events is handled, while the shell programs two
// nxsim units on pseudo-terminals (no line rate). Beside it, the same probe in the idle window.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "pty_rig.h"

namespace {

using namespace std::chrono_literals;
using nxbench::Clock;
using nxbench::ShellRig;

enum Load { kIdle, kBlocks, kBursts };

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Re-armed on every event: the lateness of each is when it was handled minus when it was
// due. Beside it, the part the program can have caused: the lateness, but no more than the
// CPU time the program's thread used from arming to handling. The rest of a late event's
// wait the thread was off the CPU: the machine's other load preempted it.
class Probe {
 public:
  static constexpr auto kPeriod = 10ms;

  Probe() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double late = std::chrono::duration<double, std::milli>(Clock::now() - due_).count();
      late_ms_.push_back(late);
      own_ms_.push_back(std::clamp(ThreadCpuMs() - cpu_ms_, 0.0, std::max(late, 0.0)));
      Arm();
    });
  }
  void Arm() {
    due_ = Clock::now() + kPeriod;
    cpu_ms_ = ThreadCpuMs();
    timer_.start(kPeriod);
  }
  void Stop() { timer_.stop(); }
  static std::vector<double> Sorted(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  std::vector<double> Late() const { return Sorted(late_ms_); }
  std::vector<double> Own() const { return Sorted(own_ms_); }

 private:
  QTimer timer_;
  Clock::time_point due_;
  double cpu_ms_ = 0;
  std::vector<double> late_ms_, own_ms_;
};

void BM_WindowLateness(benchmark::State& state) {
  const auto load = static_cast<Load>(state.range(0));
  // Each unit in an nxsim process of its own: the fastest transfer, the most events.
  auto rig = std::make_unique<ShellRig>(2, true);
  if (!rig->ok()) return state.SkipWithError("no rig");
  rig->ChooseAndLoad(load == kBursts ? "W25x32xx" : "W25x40xx", 1);
  int runs = 0;
  std::vector<double> late, own;
  for (auto _ : state) {
    Probe probe;
    const auto start = Clock::now();
    probe.Arm();
    if (load == kIdle) {
      while (Clock::now() - start < 10s) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else if (load == kBlocks) {
      // Auto of the 512 KB chip on both channels, one run after the other, for 10 s.
      while (Clock::now() - start < 10s) {
        rig->Press("SpdBtnAutoP");
        if (!rig->RunToEnd(30s)) return state.SkipWithError("run failed");
        ++runs;
      }
    } else {
      // Program of the 4 MB chip on both channels: 128 bursts each on Timer2.
      rig->Press("SpdBtnProg");
      if (!rig->RunToEnd(60s)) return state.SkipWithError("run failed");
      ++runs;
    }
    probe.Stop();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    late = probe.Late();
    own = probe.Own();
  }
  if (late.empty()) return state.SkipWithError("no probe");
  auto at = [](const std::vector<double>& v, double q) {
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
  };
  state.counters["late_max_ms"] = late.back();
  state.counters["late_p99_ms"] = at(late, 0.99);
  state.counters["late_p50_ms"] = at(late, 0.5);
  state.counters["over_20ms"] = static_cast<double>(
      std::count_if(late.begin(), late.end(), [](double ms) { return ms > 20; }));
  state.counters["own_max_ms"] = own.back();
  state.counters["own_p99_ms"] = at(own, 0.99);
  state.counters["probes"] = static_cast<double>(late.size());
  state.counters["runs"] = runs;
}
BENCHMARK(BM_WindowLateness)
    ->ArgName("idle0_blocks1_bursts2")
    ->Arg(kIdle)
    ->Arg(kBlocks)
    ->Arg(kBursts)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
