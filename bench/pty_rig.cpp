/*
 * Drives the shell over pseudo-terminals for benchmarks, and replays the same bytes without it for
 * comparison. ShellRig starts simulator processes through Units, may put a RecordingTap before
 * each port, and hands the resulting paths to the shell. From then on bytes move through the shell
 * and the taps only while the Qt event loop runs, which RunToEnd does until the channels go idle.
 * QuickUnits replaces the simulator with one thread that answers by counting frame delimiters.
 * Recorded streams go through SplitFrames to ReplayRoundTrips, which repeats the exchange with
 * plain write() and poll().
 */
#include "pty_rig.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDir>
#include <QSocketNotifier>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "core/unit.h"
#include "data/checksums.h"
#include "link/codec.h"
#include "session/channel_state.h"
#include "support/raw_tty.h"

namespace nxbench {

using nxtest::MakeRaw;

// QApplication keeps references to argc and argv, so they are static and outlive it. The platform
// variable must be set before the constructor reads it. The object is never deleted, which keeps
// its teardown out of static destruction.
QApplication& App() {
  static int argc = 1;
  static char name[] = "nxbench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The read loops here end when a read finds nothing, so the port must be non-blocking. O_NOCTTY
// stops the pty from becoming this process's controlling terminal.
int OpenUnitPort(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) MakeRaw(fd);
  return fd;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t n) {
  for (size_t done = 0; done < n;) {
    const ssize_t w = write(fd, bytes + done, n - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else if (w < 0 && errno == EAGAIN) {
      // The pty's buffer is full: sleep until the reader makes room. The result of poll() is not
      // needed, since the next write() shows whether there is room.
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 1000);
    } else {
      return false;
    }
  }
  return true;
}

// The fd must be non-blocking, or the last read() would wait for new bytes instead of ending the
// loop.
void Drain(int fd) {
  uint8_t buf[4096];
  while (read(fd, buf, sizeof buf) > 0) {
  }
}

// A pseudo-terminal between the program and a unit: bytes pass both ways unchanged, and
// those the program sends are kept.
class RecordingTap : public QObject {
 public:
  explicit RecordingTap(const std::string& unit_port) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // The slave side can be opened only after grantpt() and unlockpt(). On failure unit_ stays -1,
    // so ok() is false.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    path_ = ptsname(master_);
    keep_open_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Without raw mode the line discipline would echo bytes and translate some control values,
    // which would corrupt binary frames.
    MakeRaw(keep_open_);
    unit_ = OpenUnitPort(unit_port);
    auto* from_program = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    // Both directions run as slots on the event loop's thread, so `sent` needs no lock.
    connect(from_program, &QSocketNotifier::activated, this,
            [this] { Pass(master_, unit_, true); });
    auto* from_unit = new QSocketNotifier(unit_, QSocketNotifier::Read, this);
    connect(from_unit, &QSocketNotifier::activated, this, [this] { Pass(unit_, master_, false); });
  }
  ~RecordingTap() override {
    for (int fd : {master_, keep_open_, unit_}) {
      if (fd >= 0) close(fd);
    }
  }
  bool ok() const { return master_ >= 0 && unit_ >= 0; }
  const std::string& Path() const { return path_; }
  Bytes sent;

 private:
  void Pass(int from, int to, bool keep) {
    uint8_t buf[4096];
    ssize_t n;
    while ((n = read(from, buf, sizeof buf)) > 0) {
      if (keep) sent.insert(sent.end(), buf, buf + n);
      WriteAll(to, buf, static_cast<size_t>(n));
    }
  }

  int master_ = -1;
  int keep_open_ = -1;  // the program's side held open, so the master never reads EIO
  int unit_ = -1;
  std::string path_;
};

namespace {

// The nxsim processes this process has started and not yet reaped.
std::vector<int> SimPids() {
  std::vector<int> pids;
  QDir proc("/proc");
  for (const QString& name : proc.entryList(QDir::Dirs)) {
    bool number = false;
    const int pid = name.toInt(&number);
    if (!number) continue;
    std::ifstream in("/proc/" + name.toStdString() + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The process name sits in parentheses and may itself hold a ')', so parsing starts after the
    // last one.
    const auto close = stat.rfind(')');
    if (close == std::string::npos || stat.find("(nxsim)") == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid())
      pids.push_back(pid);
  }
  return pids;
}

}  // namespace

Units::Units(int units, bool process_each, const QString& dump_dir)
    : units_(units), each_(process_each), dump_dir_(dump_dir) {
  // Units started earlier may still be running, so the processes of this object are those in the
  // second listing but not in the first.
  const auto before = SimPids();
  for (int k = 1; k <= (each_ ? units : 1); ++k) {
    // arg() replaces only %1, and %d stays in the pattern for the simulator to fill with its unit
    // number. With k = 2 the pattern is sim2_unit%d.bin, and Dump later opens sim2_unit1.bin.
    const QString dump = dump_dir_ + QString("/sim%1_unit%d.bin").arg(k);
    sims_.push_back(std::make_unique<nxtest::SimProcess>(
        QStringList{"--units", QString::number(each_ ? 1 : units), "--dump", dump}));
    for (const auto& p : sims_.back()->Ports()) ports_.push_back(p);
  }
  for (int pid : SimPids()) {
    if (std::find(before.begin(), before.end(), pid) == before.end()) pids_.push_back(pid);
  }
}

Units::~Units() = default;

double Units::CpuSeconds() const {
  double ticks = 0;
  for (int pid : pids_) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    unsigned long utime = 0, stime = 0;
    // Fields after the name: state, ppid, pgrp, session, tty, tpgid, flags, minflt,
    // cminflt, majflt, cmajflt, utime, stime.
    if (std::sscanf(stat.c_str() + close + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) == 2)
      ticks += static_cast<double>(utime + stime);
  }
  // The kernel counts in clock ticks: at 100 ticks a second, 150 ticks are 1.5 s. A process whose
  // stat entry is gone adds nothing, so take this figure before Dump.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// `unit` counts from 1. Unit 2 is sim2_unit1.bin with a process each, and sim1_unit2.bin with a
// shared one. A missing file gives an empty result, and a short one is not padded.
Bytes Units::Dump(int unit, uint32_t size) {
  for (auto& sim : sims_) sim->Terminate();
  const QString name =
      each_ ? QString("sim%1_unit1.bin").arg(unit) : QString("sim1_unit%1.bin").arg(unit);
  std::ifstream in((dump_dir_ + "/" + name).toStdString(), std::ios::binary);
  Bytes b(std::istreambuf_iterator<char>(in), {});
  if (b.size() > size) b.resize(size);
  return b;
}

// Each early return leaves shell_ null and ok_ false, so check ok() before S() or Shell().
ShellRig::ShellRig(int units, bool sim_each, bool record) : units_(units) {
  App();
  sims_ = std::make_unique<Units>(units, sim_each, dir_.path());
  if (!sims_->ok()) return;
  std::vector<std::string> ports = sims_->Ports();
  if (record) {
    for (auto& p : ports) {
      taps_.push_back(std::make_unique<RecordingTap>(p));
      if (!taps_.back()->ok()) return;
      // The shell gets the tap's path in place of the unit's, which the tap has already opened.
      p = taps_.back()->Path();
    }
  }
  StartShell(ports);
}

ShellRig::ShellRig(const std::vector<std::string>& ports) : units_(static_cast<int>(ports.size())) {
  App();
  StartShell(ports);
}

void ShellRig::StartShell(const std::vector<std::string>& ports) {
  old_dir_ = QDir::currentPath();
  QDir::setCurrent(dir_.path());
  shell_ = std::make_unique<nx::gui::Shell>(nx::gui::ShellOptions{ports});
  shell_->MainWindow().show();
  // qWaitFor runs the event loop, which the shell needs to find its units. With two units both
  // Connected flags must be 1 within 10 s.
  ok_ = QTest::qWaitFor([&] { return S().Ch[0].Connected + S().Ch[1].Connected == units_; }, 10000);
  // The start-up box about the missing firmware image file.
  for (auto* w : QApplication::topLevelWidgets()) {
    if (w->inherits("QMessageBox")) w->close();
  }
  QApplication::processEvents();
}

// The shell goes before the taps because its ports are open on them. The working directory is
// restored before dir_, a member, removes the temporary one.
ShellRig::~ShellRig() {
  for (auto* w : QApplication::topLevelWidgets()) {
    if (w->inherits("QMessageBox")) w->close();
  }
  if (shell_) shell_->MainWindow().close();
  shell_.reset();
  taps_.clear();
  if (!old_dir_.isEmpty()) QDir::setCurrent(old_dir_);
}

void ShellRig::ChooseAndLoad(std::string_view caption, uint32_t seed) {
  auto& s = S();
  const nx::chips::ChipEntry* e = nx::chips::FindChipEntry(caption);
  if (!e) std::abort();
  nx::chips::ChooseChip(s, *e);
  // A xorshift generator never leaves zero, and the +1 keeps seed 0 from starting there. Seed 0
  // starts at x = 1, the first round gives 270369, and shifting that right by 7 stores the byte
  // 0x40.
  uint32_t x = seed * 2654435761u + 1;
  for (uint32_t a = 0; a < s.Chip.ChipSize; ++a) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s.Data.DataBuf.Set(a, static_cast<uint8_t>(x >> 7));
  }
  s.DataLoaded = 1;
  nx::data::UpdateChecksums(s);
  s.ui.Changed();
  QApplication::processEvents();
}

void ShellRig::Press(const char* button) {
  auto* b = shell_->MainWindow().findChild<QAbstractButton*>(button);
  if (!b) std::abort();
  b->click();
}

bool ShellRig::RunToEnd(std::chrono::milliseconds limit, Clock::time_point* end) {
  auto& s = S();
  const auto deadline = Clock::now() + limit;
  bool done[2] = {false, false};
  for (;;) {
    bool all = true;
    for (int n = 0; n < units_; ++n) {
      const auto& ch = s.Ch[n];
      // The first idle moment is latched, so end[n] keeps that time while the other channel runs
      // on. `end` needs a slot for each unit.
      if (!done[n] && ch.Busy == 0 && ch.RawPush == 0 && ch.CurCmd == nx::session::kCmdIdle) {
        done[n] = true;
        if (end) end[n] = Clock::now();
      }
      all = all && done[n];
    }
    if (all) break;
    if (Clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // A red gauge marks a failed channel. The second gauge counts only when two units run.
  return !s.Ctl.GaugeBar1.Red && !(units_ == 2 && s.Ctl.GaugeBar2.Red);
}

// `n` counts from 0, and at() throws when the rig was built without `record`.
const Bytes& ShellRig::Sent(int n) const {
  return taps_.at(static_cast<size_t>(n))->sent;
}

void ShellRig::ClearRecords() {
  for (auto& t : taps_) t->sent.clear();
}

Bytes ShellRig::Dump(int unit, uint32_t size) {
  if (shell_) shell_->MainWindow().close();
  return sims_ ? sims_->Dump(unit, size) : Bytes{};
}

QuickUnits::QuickUnits(int units, bool identified) : units_(units), identified_(identified) {
  if (pipe2(stop_, O_CLOEXEC) != 0) return;
  for (int u = 0; u < units; ++u) {
    const int m = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m < 0 || grantpt(m) != 0 || unlockpt(m) != 0) return;
    MakeRaw(m);
    masters_.push_back(m);
    ports_.push_back(ptsname(m));
  }
  // Started last, because Serve reads masters_ and identified_ without a lock.
  thread_ = std::thread([this] { Serve(); });
}

QuickUnits::~QuickUnits() {
  if (thread_.joinable()) {
    // The byte in the stop pipe wakes poll() in Serve. The descriptors are closed only after the
    // join, when the thread no longer uses them.
    [[maybe_unused]] auto n = write(stop_[1], "x", 1);
    thread_.join();
  }
  for (int fd : masters_) close(fd);
  for (int fd : stop_) {
    if (fd >= 0) close(fd);
  }
}

void QuickUnits::Serve() {
  // A success reply for each command, framed once.
  std::map<uint8_t, Bytes> replies;
  // Map nodes do not move, so the returned reference stays valid when replies for other commands
  // are added. The check value goes low byte first: 0x1234 is sent as 34 12.
  auto reply = [&](uint8_t cmd) -> const Bytes& {
    auto it = replies.find(cmd);
    if (it != replies.end()) return it->second;
    Bytes p{cmd, 0, 0, 0, 0, 0, 2, 0, 0, 0};
    const uint16_t check = nx::base::FrameCheck16(p, 0, p.size() - 1);
    p.push_back(static_cast<uint8_t>(check));
    p.push_back(static_cast<uint8_t>(check >> 8));
    Bytes frame(nx::link::EncodedSizeBound(p.size()));
    frame.resize(nx::link::SlipEncode(p, frame));
    return replies.emplace(cmd, std::move(frame)).first->second;
  };
  // State is kept for each port between reads, since a frame may arrive in pieces.
  struct Lane {
    std::unique_ptr<nx::sim::Unit> unit = std::make_unique<nx::sim::Unit>();
    bool identified = false;
    int delimiters = 0;
    bool want_cmd = false;
    uint8_t cmd = 0;
  };
  std::vector<Lane> lanes(masters_.size());
  for (auto& l : lanes) l.identified = identified_;
  std::vector<pollfd> polls;
  for (int m : masters_) polls.push_back({m, POLLIN, 0});
  polls.push_back({stop_[0], POLLIN, 0});
  uint8_t buf[8192];
  for (;;) {
    // A master whose slave nobody holds open yet reports a hang-up at once.
    if (poll(polls.data(), polls.size(), 10) < 0) return;
    if (polls.back().revents & POLLIN) return;
    for (size_t i = 0; i < masters_.size(); ++i) {
      if (!(polls[i].revents & POLLIN)) continue;
      auto& l = lanes[i];
      ssize_t n;
      while ((n = read(masters_[i], buf, sizeof buf)) > 0) {
        // The simulator's own unit handles the bytes until it first answers. Later reads go to the
        // delimiter count below.
        if (!l.identified) {
          l.unit->Receive({buf, static_cast<size_t>(n)});
          Bytes chunk;
          while (l.unit->NextChunk(chunk)) {
            WriteAll(masters_[i], chunk.data(), chunk.size());
            l.identified = true;
          }
          continue;
        }
        for (ssize_t k = 0; k < n; ++k) {
          if (buf[k] == 0xC0) {
            // An odd delimiter opens a frame and an even one closes it. For C0 95 ... C0 the first
            // sets want_cmd, 95 becomes cmd, and the second sends the reply for 95. Trailer bytes
            // follow with want_cmd false and are passed over.
            l.want_cmd = ++l.delimiters % 2 == 1;
            if (!l.want_cmd && l.cmd != 0x86 && l.cmd != 0x8A) {
              const Bytes& r = reply(l.cmd);
              WriteAll(masters_[i], r.data(), r.size());
            }
          } else if (l.want_cmd) {
            l.cmd = buf[k];
            l.want_cmd = false;
          }
        }
      }
    }
    // Hang-ups of masters nobody opened yet: wait a little instead of spinning.
    bool hung = false;
    for (size_t i = 0; i < masters_.size(); ++i) hung = hung || (polls[i].revents & POLLHUP);
    if (hung) usleep(2000);
  }
}

// Bytes C0 95 01 C0 followed by two trailer bytes form one frame of six, and the next C0 starts
// another. Anything before the first C0 is dropped.
std::vector<Bytes> SplitFrames(const Bytes& stream) {
  std::vector<Bytes> frames;
  int delimiters = 0;
  for (uint8_t b : stream) {
    // Every other C0 opens a frame; the closing one and the trailer stay with it.
    if (b == 0xC0 && delimiters++ % 2 == 0) frames.emplace_back();
    if (!frames.empty()) frames.back().push_back(b);
  }
  return frames;
}

// `frames` needs one list for each fd. A lane has at most one frame awaiting its reply, and lanes
// advance independently of each other.
bool ReplayRoundTrips(const std::vector<int>& fds, const std::vector<std::vector<Bytes>>& frames) {
  struct Lane {
    size_t next = 0;
    int delimiters = 0;
  };
  std::vector<Lane> lanes(fds.size());
  // Writes frames until one awaits a reply; false when the lane is done.
  auto send = [&](size_t i) {
    auto& l = lanes[i];
    while (l.next < frames[i].size()) {
      const Bytes& f = frames[i][l.next];
      if (!WriteAll(fds[i], f.data(), f.size())) return false;
      // f[0] is the opening C0, so f[1] is the command. `next` stays on a frame that awaits a
      // reply and moves on when the reply has come.
      if (f.size() < 2 || (f[1] != 0x86 && f[1] != 0x8A)) return true;
      ++l.next;
    }
    return false;
  };
  std::vector<pollfd> polls;
  // Finished lanes leave `polls`, so its indexes drift from the lane numbers. lane_of maps them
  // back and must be erased in step with it.
  std::vector<size_t> lane_of;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (send(i)) {
      polls.push_back({fds[i], POLLIN, 0});
      lane_of.push_back(i);
    }
  }
  uint8_t buf[4096];
  while (!polls.empty()) {
    if (poll(polls.data(), polls.size(), 5000) <= 0) return false;
    for (size_t k = 0; k < polls.size(); ++k) {
      if (!(polls[k].revents & POLLIN)) continue;
      auto& l = lanes[lane_of[k]];
      bool replied = false;
      ssize_t n;
      while ((n = read(polls[k].fd, buf, sizeof buf)) > 0) {
        for (ssize_t b = 0; b < n; ++b)
          replied = replied || (buf[b] == 0xC0 && ++l.delimiters == 2);
      }
      if (!replied) continue;
      // The closing C0 counts as the reply. Its trailer may come in a later read, where it adds
      // nothing to the count for the next reply.
      l.delimiters = 0;
      ++l.next;
      if (!send(lane_of[k])) polls[k].fd = -1;
    }
    // Going backwards, an erase shifts only entries already visited.
    for (size_t k = polls.size(); k-- > 0;) {
      if (polls[k].fd < 0) {
        polls.erase(polls.begin() + static_cast<ptrdiff_t>(k));
        lane_of.erase(lane_of.begin() + static_cast<ptrdiff_t>(k));
      }
    }
  }
  return true;
}

}  // namespace nxbench
