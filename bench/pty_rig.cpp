#include "pty_rig.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDir>
#include <QSocketNotifier>
#include <QTest>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "chips/chip_catalogue.h"
#include "chips/chip_selection.h"
#include "data/checksums.h"
#include "link/channel_state.h"

namespace nxbench {

namespace {

void MakeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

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
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 1000);
    } else {
      return false;
    }
  }
  return true;
}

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
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    path_ = ptsname(master_);
    keep_open_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    MakeRaw(keep_open_);
    unit_ = OpenUnitPort(unit_port);
    auto* from_program = new QSocketNotifier(master_, QSocketNotifier::Read, this);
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

ShellRig::ShellRig(int units, bool record) : units_(units) {
  App();
  sim_ = std::make_unique<nxtest::SimProcess>(
      QStringList{"--units", QString::number(units), "--dump", dir_.filePath("unit%d.bin")});
  if (static_cast<int>(sim_->Ports().size()) != units) return;
  std::vector<std::string> ports = sim_->Ports();
  if (record) {
    for (auto& p : ports) {
      taps_.push_back(std::make_unique<RecordingTap>(p));
      if (!taps_.back()->ok()) return;
      p = taps_.back()->Path();
    }
  }
  old_dir_ = QDir::currentPath();
  QDir::setCurrent(dir_.path());
  shell_ = std::make_unique<nx::gui::Shell>(nx::gui::ShellOptions{ports});
  shell_->MainWindow().show();
  ok_ = QTest::qWaitFor([&] { return S().Ch[0].Connected + S().Ch[1].Connected == units; }, 10000);
  // The start-up box about the missing firmware image file.
  for (auto* w : QApplication::topLevelWidgets()) {
    if (w->inherits("QMessageBox")) w->close();
  }
  QApplication::processEvents();
}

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
  nx::chips::ApplyChipEntry(s, *e);
  s.Chip.ChipFullSize = s.Chip.ChipSize;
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
      if (!done[n] && ch.Busy == 0 && ch.RawPush == 0 && ch.CurCmd == nx::link::kCmdIdle) {
        done[n] = true;
        if (end) end[n] = Clock::now();
      }
      all = all && done[n];
    }
    if (all) break;
    if (Clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return !s.Ctl.GaugeBar1.Red && !(units_ == 2 && s.Ctl.GaugeBar2.Red);
}

const Bytes& ShellRig::Sent(int n) const {
  return taps_.at(static_cast<size_t>(n))->sent;
}

void ShellRig::ClearRecords() {
  for (auto& t : taps_) t->sent.clear();
}

Bytes ShellRig::Dump(int unit, uint32_t size) {
  if (shell_) shell_->MainWindow().close();
  sim_->Terminate();
  std::ifstream in(dir_.filePath(QString("unit%1.bin").arg(unit)).toStdString(), std::ios::binary);
  Bytes b(std::istreambuf_iterator<char>(in), {});
  if (b.size() > size) b.resize(size);
  return b;
}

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

bool ReplayRoundTrips(const std::vector<int>& fds, const std::vector<std::vector<Bytes>>& frames) {
  struct Lane {
    size_t next = 0, offset = 0;
    bool awaiting = false;
    int delimiters = 0;
  };
  std::vector<Lane> lanes(fds.size());
  std::vector<pollfd> polls(fds.size());
  uint8_t buf[4096];
  for (;;) {
    bool busy = false;
    for (size_t i = 0; i < fds.size(); ++i) {
      auto& l = lanes[i];
      const bool writing = !l.awaiting && l.next < frames[i].size();
      busy = busy || writing || l.awaiting;
      polls[i] = {fds[i], static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0};
    }
    if (!busy) return true;
    if (poll(polls.data(), polls.size(), 5000) <= 0) return false;
    for (size_t i = 0; i < fds.size(); ++i) {
      auto& l = lanes[i];
      if (polls[i].revents & POLLIN) {
        ssize_t n;
        while ((n = read(fds[i], buf, sizeof buf)) > 0) {
          for (ssize_t k = 0; k < n; ++k) {
            if (buf[k] == 0xC0 && l.awaiting && ++l.delimiters == 2) {
              l.awaiting = false;
              l.delimiters = 0;
              ++l.next;
            }
          }
        }
      }
      if ((polls[i].revents & POLLOUT) && !l.awaiting && l.next < frames[i].size()) {
        const Bytes& f = frames[i][l.next];
        const ssize_t w = write(fds[i], f.data() + l.offset, f.size() - l.offset);
        if (w > 0) l.offset += static_cast<size_t>(w);
        if (l.offset == f.size()) {
          l.offset = 0;
          if (f.size() > 1 && (f[1] == 0x86 || f[1] == 0x8A)) {
            ++l.next;
          } else {
            l.awaiting = true;
          }
        }
      }
    }
  }
}

}  // namespace nxbench
