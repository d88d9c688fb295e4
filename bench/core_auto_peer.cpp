// The peer of nxcli's Auto benchmark: the same run driven by the window's core directly,
// with the same Qt seams (QSerialPort adapter, the two precise timers) and nothing else:
// start-up and search, chip, data file, Auto on both channels, exit.
//   core_auto_peer PORT1 PORT2 FILE [--no-auto]
// Prints the Auto's own time, from the command to the end on both channels.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/startup.h"
#include "app/supervision.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "chips/chip_selection.h"
#include "data/data_file.h"
#include "link/receive_path.h"
#include "qt/qt_platform.h"
#include "qt/qt_serial_port.h"

namespace {

using namespace nx;

// Boxes are counted, dialogs answered: the chip and the data file.
class PeerUi : public seams::Ui {
 public:
  const chips::ChipEntry* chip = nullptr;
  std::string file;
  int errors = 0;
  session::Session* s = nullptr;

  void InfoBox(std::string_view) override {}
  void ErrorBox(std::string_view) override { ++errors; }
  bool Ask(std::string_view) override { return false; }
  bool ShowModal(seams::Dialog which) override {
    if (which != seams::Dialog::ChipSelect || !chip) return false;
    chips::ChooseChip(*s, *chip);
    return true;
  }
  std::optional<std::string> OpenFile(const seams::FileFilter&) override { return file; }
  std::optional<std::string> SaveFile(const seams::FileFilter&) override { return std::nullopt; }
  void SetClipboard(std::string_view) override {}
  void BusyCursor(bool) override {}
  void CloseMainWindow() override {}
  void Changed() override {}
};

bool Occupied(const session::Session& s) {
  for (int n = 0; n < session::kChannels; ++n) {
    const auto& ch = s.Ch[n];
    if (ch.Busy || ch.RawPush || (n == 0 && s.RawRead)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: core_auto_peer PORT1 PORT2 FILE [--no-auto]\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  const bool run_auto = !(argc > 4 && std::string(argv[4]) == "--no-auto");
  qt::QtPlatform platform({argv[1], argv[2]}, false);  // the two ports alone, as nxcli --port
  qt::QtSerialPort comm1, comm2;
  PeerUi ui;
  auto session = std::make_unique<session::Session>(ui, platform, comm1, comm2);
  auto& s = *session;
  ui.s = &s;

  // Every event ends in a check of the state the run waits on.
  QEventLoop loop;
  std::function<bool()> done = [] { return false; };
  auto check = [&] {
    if (done()) loop.quit();
  };
  comm1.OnData([&](std::span<const uint8_t> chunk) {
    link::SPxComm1ReceiveData(s, chunk);
    check();
  });
  comm2.OnData([&](std::span<const uint8_t> chunk) {
    link::SPxComm2ReceiveData(s, chunk);
    check();
  });
  QTimer timer1, timer2;
  timer1.setTimerType(Qt::PreciseTimer);
  timer1.setInterval(10);
  timer2.setTimerType(Qt::PreciseTimer);
  timer2.setInterval(170);
  QObject::connect(&timer1, &QTimer::timeout, [&] {
    app::Timer1Timer(s);
    check();
  });
  QObject::connect(&timer2, &QTimer::timeout, [&] {
    app::Timer2Timer(s);
    check();
  });
  auto wait = [&](std::function<bool()> until) {
    done = std::move(until);
    if (!done()) loop.exec();
  };

  app::FormShow(s);
  s.Ctl.LogCfgForm.CheckBoxLog.Checked = false;  // as nxcli's `set CheckBoxLog 0`
  timer1.start();
  timer2.start();
  wait([&] { return s.Ch[0].Connected && s.Ch[1].Connected; });

  ui.chip = chips::FindChipEntry("W25x40xx");
  chips::DevButtonClick(s, {});
  ui.file = argv[3];
  data::FileOpenBtnClick(s);

  double auto_ms = 0;
  if (run_auto) {
    QElapsedTimer t;
    t.start();
    app::SpdBtnAutoPClick(s);
    wait([&] { return !Occupied(s); });
    auto_ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
  }
  const bool red = s.Ctl.GaugeBar1.Red || s.Ctl.GaugeBar2.Red;
  app::FormClose(s);
  if (run_auto) std::printf("auto %.1f ms\n", auto_ms);
  return red || ui.errors ? 1 : 0;
}
