// Whole transfers as the program runs them: the window's tool button, the core, the
// QSerialPorts and the shell's 170 ms Timer2, against nxsim units on pseudo-terminals
// with no line rate. Beside each, a peer sends the same bytes over the same kind of ports
// with no program logic, so the program's own cost is the difference.
//
// Arguments: the number of channels, and whether each unit runs in an nxsim process of
// its own (1) or one nxsim serves both (0).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "app/commands.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "data/checksums.h"
#include "link/receive_path.h"
#include "pty_rig.h"
#include "support/quiet_seams.h"

namespace {

using namespace std::chrono_literals;
using nxbench::Bytes;
using nxbench::Clock;
using nxbench::ShellRig;
using nxbench::Units;

constexpr const char* kBlockChip = "W25x40xx";  // 512 KB: 4 KB blocks
constexpr const char* kBulkChip = "W25x32xx";   // 4 MB: 32 KB bursts on Timer2
constexpr uint32_t kBlockChipSize = 512 * 1024;
constexpr uint32_t kBulkChipSize = 4 * 1024 * 1024;
constexpr int kBlocks = 128;
constexpr int kBursts = 128;
constexpr int kBurst = 32 * 1024;
constexpr auto kTick = 170ms;

using Streams = std::vector<std::vector<Bytes>>;  // per channel

// Best and worst of the repetitions beside the median: the machine's other load only
// ever adds time.
void WithMinMax(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& v) {
     return *std::min_element(v.begin(), v.end());
   })->ComputeStatistics("max", [](const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
  });
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// One channel, two on one nxsim, two with an nxsim each; medians with best and worst.
void EveryRig(benchmark::internal::Benchmark* b) {
  b->Apply(WithMinMax)
      ->ArgNames({"channels", "sim_each"})
      ->Args({1, 0})
      ->Args({2, 0})
      ->Args({2, 1})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

// The wall time of a run divided among its blocks.
void TimePerBlock(benchmark::State& state) {
  state.counters["per_block"] = benchmark::Counter(
      kBlocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PerBlock(benchmark::State& state, const char* name, double value) {
  state.counters[name] = benchmark::Counter(value / kBlocks, benchmark::Counter::kAvgIterations);
}

// What the program sends on each channel when `button` is pressed with `chip`, recorded
// once on a rig of its own with the same chip and data.
const Streams* Recorded(int units, const char* chip, const char* button) {
  static std::map<std::tuple<int, std::string, std::string>, Streams> recorded;
  const auto key = std::make_tuple(units, std::string(chip), std::string(button));
  if (auto it = recorded.find(key); it != recorded.end()) return &it->second;
  ShellRig rig(units, false, true);
  if (!rig.ok()) return nullptr;
  rig.ChooseAndLoad(chip, 1);
  rig.ClearRecords();
  rig.Press(button);
  if (!rig.RunToEnd(60s)) return nullptr;
  // A closing reset needs no reply; let it through the tap.
  QTest::qWait(100);
  Streams s;
  for (int n = 0; n < units; ++n) s.push_back({rig.Sent(n)});
  return &recorded.emplace(key, std::move(s)).first->second;
}

// Both chips hold the buffer.
bool ChipsHoldTheBuffer(ShellRig& rig, uint32_t size) {
  const auto want = rig.S().Data.DataBuf.View(0, size);
  for (int u = 1; u <= rig.units(); ++u) {
    const Bytes chip = rig.Dump(u, size);
    if (!std::equal(want.begin(), want.end(), chip.begin(), chip.end())) return false;
  }
  return true;
}

// Program and verify (Auto, no erase) of a 512 KB chip in 4 KB blocks on one or both
// channels, from the click to every channel's success.
void BM_ProgramVerify512K(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  ShellRig rig(units, state.range(1) != 0);
  if (!rig.ok()) return state.SkipWithError("no rig");
  rig.ChooseAndLoad(kBlockChip, 1);
  rig.Press("SpdBtnAutoP");  // a first run outside the timing
  if (!rig.RunToEnd(30s)) return state.SkipWithError("first run failed");
  const double sim_cpu = rig.Sims().CpuSeconds();
  for (auto _ : state) {
    rig.Press("SpdBtnAutoP");
    if (!rig.RunToEnd(30s)) return state.SkipWithError("run failed");
  }
  TimePerBlock(state);
  PerBlock(state, "sim_cpu_per_block", rig.Sims().CpuSeconds() - sim_cpu);
  if (!ChipsHoldTheBuffer(rig, kBlockChipSize)) state.SkipWithError("a chip differs");
}
BENCHMARK(BM_ProgramVerify512K)->Apply(EveryRig);

// The peer: the same frames, recorded from the program, written to units of their own
// and each reply awaited, with no program logic (no decoding, no window, no Qt).
void BM_PeerRoundTrips512K(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  const Streams* recorded = Recorded(units, kBlockChip, "SpdBtnAutoP");
  if (!recorded) return state.SkipWithError("no recording");
  Streams frames;
  for (const auto& r : *recorded) frames.push_back(nxbench::SplitFrames(r[0]));
  QTemporaryDir dir;
  Units sims(units, state.range(1) != 0, dir.path());
  std::vector<int> fds;
  for (const auto& p : sims.Ports()) fds.push_back(nxbench::OpenUnitPort(p));
  if (static_cast<int>(fds.size()) != units) return state.SkipWithError("no units");
  if (!nxbench::ReplayRoundTrips(fds, frames)) return state.SkipWithError("no reply");
  const double sim_cpu = sims.CpuSeconds();
  for (auto _ : state) {
    if (!nxbench::ReplayRoundTrips(fds, frames)) return state.SkipWithError("no reply");
  }
  TimePerBlock(state);
  PerBlock(state, "sim_cpu_per_block", sims.CpuSeconds() - sim_cpu);
  for (int fd : fds) close(fd);
}
BENCHMARK(BM_PeerRoundTrips512K)->Apply(EveryRig);

// The same Auto against units that answer at once (QuickUnits): with almost nothing on
// the far side, what the program itself does with one channel and with two.
void BM_ProgramVerify512KQuickUnits(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  nxbench::QuickUnits quick(units);
  if (!quick.ok()) return state.SkipWithError("no units");
  ShellRig rig(quick.Ports());
  if (!rig.ok()) return state.SkipWithError("no rig");
  rig.ChooseAndLoad(kBlockChip, 1);
  rig.Press("SpdBtnAutoP");
  if (!rig.RunToEnd(30s)) return state.SkipWithError("first run failed");
  for (auto _ : state) {
    rig.Press("SpdBtnAutoP");
    if (!rig.RunToEnd(30s)) return state.SkipWithError("run failed");
  }
  TimePerBlock(state);
}
BENCHMARK(BM_ProgramVerify512KQuickUnits)
    ->Apply(WithMinMax)
    ->ArgName("channels")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Its peer: the program's recorded frames against the same quick units, no program logic.
void BM_PeerRoundTrips512KQuickUnits(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  const Streams* recorded = Recorded(units, kBlockChip, "SpdBtnAutoP");
  if (!recorded) return state.SkipWithError("no recording");
  Streams frames;
  for (const auto& r : *recorded) frames.push_back(nxbench::SplitFrames(r[0]));
  nxbench::QuickUnits quick(units, true);
  std::vector<int> fds;
  for (const auto& p : quick.Ports()) fds.push_back(nxbench::OpenUnitPort(p));
  if (static_cast<int>(fds.size()) != units) return state.SkipWithError("no units");
  if (!nxbench::ReplayRoundTrips(fds, frames)) return state.SkipWithError("no reply");
  for (auto _ : state) {
    if (!nxbench::ReplayRoundTrips(fds, frames)) return state.SkipWithError("no reply");
  }
  TimePerBlock(state);
  for (int fd : fds) close(fd);
}
BENCHMARK(BM_PeerRoundTrips512KQuickUnits)
    ->Apply(WithMinMax)
    ->ArgName("channels")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A channel's port as a plain file descriptor: what the core needs and nothing more.
class FdPort : public nx::seams::SerialPort {
 public:
  explicit FdPort(int fd) : fd_(fd) {}
  bool Open(std::string_view, std::string&) override { return true; }
  bool IsOpen() const override { return fd_ >= 0; }
  void Close() override {}
  int Write(std::span<const uint8_t> bytes) override {
    return nxbench::WriteAll(fd_, bytes.data(), bytes.size()) ? 1 : 0;
  }

 private:
  int fd_;
};

// The same Auto with the core alone: no window, no Qt, a plain poll() loop hands each
// received chunk to the receive path. What the core costs, without the shell around it.
void BM_CoreProgramVerify512K(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  Units sims(units, state.range(1) != 0, dir.path());
  std::vector<int> fds;
  for (const auto& p : sims.Ports()) fds.push_back(nxbench::OpenUnitPort(p));
  if (static_cast<int>(fds.size()) != units) return state.SkipWithError("no units");
  fds.resize(2, -1);
  nxtest::QuietUi ui;
  nxtest::FixedPlatform platform;
  FdPort port1(fds[0]), port2(fds[1]);
  auto session = std::make_unique<nx::session::Session>(ui, platform, port1, port2);
  auto& s = *session;
  nx::session::ResetSession(s);
  for (int n = 0; n < units; ++n) s.Ch[n].Connected = 1;
  s.ConnectedCount = units;
  nx::chips::ChooseChip(s, *nx::chips::FindChipEntry(kBlockChip));
  for (uint32_t a = 0; a < kBlockChipSize; ++a) s.Data.DataBuf.Set(a, static_cast<uint8_t>(a * 7));
  s.DataLoaded = 1;
  nx::data::UpdateChecksums(s);
  auto run = [&] {
    nx::app::SpdBtnAutoPClick(s);
    uint8_t buf[2048];
    for (;;) {
      bool busy = false;
      for (int n = 0; n < units; ++n) busy = busy || s.Ch[n].Busy;
      if (!busy) return !s.Ctl.GaugeBar1.Red && !s.Ctl.GaugeBar2.Red;
      pollfd p[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
      if (poll(p, static_cast<nfds_t>(units), 5000) <= 0) return false;
      for (int n = 0; n < units; ++n) {
        ssize_t got;
        while ((p[n].revents & POLLIN) && (got = read(fds[n], buf, sizeof buf)) > 0)
          nx::link::ReceiveData(s, n, {buf, static_cast<size_t>(got)});
      }
    }
  };
  if (!run()) return state.SkipWithError("first run failed");
  const double sim_cpu = sims.CpuSeconds();
  for (auto _ : state) {
    if (!run()) return state.SkipWithError("run failed");
  }
  TimePerBlock(state);
  PerBlock(state, "sim_cpu_per_block", sims.CpuSeconds() - sim_cpu);
  for (int fd : fds) {
    if (fd >= 0) close(fd);
  }
}
BENCHMARK(BM_CoreProgramVerify512K)->Apply(EveryRig);

// Each Timer2 tick as the shell handles it: which channel's burst went, and when.
struct PushWatch {
  int bursts[2] = {0, 0};
  uint32_t last[2] = {0, 0};
  bool one_burst_a_tick = true;
  Clock::time_point first[2], end[2];
  bool ended[2] = {false, false};
  Clock::duration min_gap = Clock::duration::max(), max_gap{};
  Clock::time_point prev_tick{};

  void Tick(nx::session::Session& s, int units) {
    const auto now = Clock::now();
    bool any = false;
    for (int n = 0; n < units; ++n) {
      const auto& ch = s.Ch[n];
      if (ch.CurAdr != last[n] && bursts[n] < kBursts) {
        one_burst_a_tick = one_burst_a_tick && ch.CurAdr == last[n] + kBurst / 1024;
        if (bursts[n]++ == 0) first[n] = now;
        last[n] = ch.CurAdr;
        any = true;
      } else if (!ended[n] && bursts[n] == kBursts && ch.RawPush == 0) {
        end[n] = now;
        ended[n] = true;
        any = true;
      }
    }
    if (any && prev_tick != Clock::time_point{}) {
      min_gap = std::min(min_gap, now - prev_tick);
      max_gap = std::max(max_gap, now - prev_tick);
    }
    if (any) prev_tick = now;
  }
};

// Bulk programming (Program, 4 MB chip) on both channels: 128 bursts per channel on the
// shell's 170 ms Timer2. The time is the push, from the tick of the first burst to the tick
// that ends it (128 ticks); the counters give the click to the last channel's end too.
void BM_BulkPush4M(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  ShellRig rig(units, state.range(1) != 0);
  if (!rig.ok()) return state.SkipWithError("no rig");
  rig.ChooseAndLoad(kBulkChip, 1);
  auto* timer2 = rig.Shell().MainWindow().findChild<QTimer*>("Timer2");
  if (!timer2) return state.SkipWithError("no Timer2");
  double push = 0, click_to_end = 0, min_gap = 1e9, max_gap = 0;
  for (auto _ : state) {
    PushWatch watch;
    // After the shell's own handler, so it sees what the tick did.
    auto c = QObject::connect(timer2, &QTimer::timeout, [&] { watch.Tick(rig.S(), units); });
    const auto click = Clock::now();
    rig.Press("SpdBtnProg");
    Clock::time_point end[2];
    const bool ok = rig.RunToEnd(60s, end);
    QObject::disconnect(c);
    if (!ok) return state.SkipWithError("run failed");
    Clock::duration longest{};
    for (int n = 0; n < units; ++n) {
      if (watch.bursts[n] != kBursts || !watch.ended[n])
        return state.SkipWithError("not 128 bursts on a channel");
      longest = std::max(longest, watch.end[n] - watch.first[n]);
      click_to_end = std::max(click_to_end, Seconds(end[n] - click));
    }
    if (!watch.one_burst_a_tick) return state.SkipWithError("a tick sent more than a burst");
    push = Seconds(longest);
    min_gap = std::min(min_gap, Seconds(watch.min_gap));
    max_gap = std::max(max_gap, Seconds(watch.max_gap));
    state.SetIterationTime(push);
  }
  const double ideal = kBursts * Seconds(kTick);
  state.counters["off_128x170ms_pct"] = 100.0 * (push - ideal) / ideal;
  state.counters["click_to_end_s"] = click_to_end;
  state.counters["tick_gap_min_ms"] = min_gap * 1e3;
  state.counters["tick_gap_max_ms"] = max_gap * 1e3;
  if (!ChipsHoldTheBuffer(rig, kBulkChipSize)) state.SkipWithError("a chip differs");
}
BENCHMARK(BM_BulkPush4M)
    ->ArgNames({"channels", "sim_each"})
    ->Args({2, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The peer: the program's recorded start packet and bursts on both channels, a burst per
// channel on every tick of a plain 170 ms clock (absolute sleeps), no program logic. Timed
// like BM_BulkPush4M: from the first burst to the tick after the last.
void BM_PeerClockedBursts4M(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  const Streams* recorded = Recorded(units, kBulkChip, "SpdBtnProg");
  if (!recorded) return state.SkipWithError("no recording");
  // The framed start packet (to its closing delimiter and five-byte trailer), then bursts.
  Streams start, bursts;
  for (const auto& r : *recorded) {
    const Bytes& sent = r[0];
    const auto open = std::find(sent.begin(), sent.end(), uint8_t{0xC0});
    const auto close = open == sent.end() ? open : std::find(open + 1, sent.end(), uint8_t{0xC0});
    if (close == sent.end() || sent.end() - close < 6 ||
        static_cast<size_t>(sent.end() - (close + 6)) != size_t{kBursts} * kBurst)
      return state.SkipWithError("not a start packet and 128 bursts");
    start.push_back({Bytes(open, close + 6)});
    bursts.emplace_back();
    for (auto at = close + 6; at != sent.end(); at += kBurst)
      bursts.back().emplace_back(at, at + kBurst);
  }
  QTemporaryDir dir;
  Units sims(units, state.range(1) != 0, dir.path());
  std::vector<int> fds;
  for (const auto& p : sims.Ports()) fds.push_back(nxbench::OpenUnitPort(p));
  if (static_cast<int>(fds.size()) != units) return state.SkipWithError("no units");
  double late_max = 0;
  for (auto _ : state) {
    if (!nxbench::ReplayRoundTrips(fds, start)) return state.SkipWithError("no reply");
    timespec t0;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const int64_t t0_ns = int64_t{t0.tv_sec} * 1'000'000'000 + t0.tv_nsec;
    const auto first = Clock::now();
    for (int k = 0; k <= kBursts; ++k) {
      const int64_t due_ns = t0_ns + int64_t{k} * std::chrono::nanoseconds(kTick).count();
      const timespec due{static_cast<time_t>(due_ns / 1'000'000'000),
                         static_cast<long>(due_ns % 1'000'000'000)};
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      const int64_t now_ns = int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
      late_max = std::max(late_max, static_cast<double>(now_ns - due_ns) * 1e-9);
      if (k == kBursts) break;
      for (size_t n = 0; n < fds.size(); ++n) {
        const Bytes& b = bursts[n][static_cast<size_t>(k)];
        if (!nxbench::WriteAll(fds[n], b.data(), b.size())) return state.SkipWithError("write");
      }
    }
    state.SetIterationTime(Seconds(Clock::now() - first));
    for (int fd : fds) nxbench::Drain(fd);
  }
  state.counters["tick_late_max_ms"] = late_max * 1e3;
  for (int fd : fds) close(fd);
}
BENCHMARK(BM_PeerClockedBursts4M)
    ->ArgNames({"channels", "sim_each"})
    ->Args({2, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
