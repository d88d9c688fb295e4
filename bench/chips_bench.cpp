// Choosing a chip and building the selection menu, in the core without a window.
#include <benchmark/benchmark.h>

#include <memory>

#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "chips/chip_menu.h"
#include "session/session.h"

using namespace nx;

namespace {

class NullUi : public seams::Ui {
 public:
  void InfoBox(std::string_view) override {}
  void ErrorBox(std::string_view) override {}
  bool ShowModal(seams::Dialog) override { return false; }
  bool Ask(std::string_view) override { return false; }
  std::optional<std::string> OpenFile(const seams::FileFilter&) override { return {}; }
  std::optional<std::string> SaveFile(const seams::FileFilter&) override { return {}; }
  void SetClipboard(std::string_view) override {}
  void BusyCursor(bool) override {}
  void CloseMainWindow() override {}
  void Changed() override {}
};

class NullPlatform : public seams::Platform {
 public:
  std::vector<nx::seams::CandidatePort> CandidatePorts() override { return {}; }
  std::string CurrentDir() override { return "."; }
  std::string ShortDate() override { return "2026-12-15"; }
  std::string LongTime() override { return "14:05:09"; }
  void RandomBytes(std::span<uint8_t>) override {}
  void Sleep50ms() override {}
};

class NullPort : public seams::SerialPort {
 public:
  bool Open(std::string_view, std::string&) override { return false; }
  bool IsOpen() const override { return false; }
  void Close() override {}
  int Write(std::span<const uint8_t>) override { return 0; }
};

// The whole chip change: entry values, log lines, controls, family set-up. Two chips of
// different families and voltages alternate, so every choice is a change.
void BM_ChooseChip(benchmark::State& state) {
  NullUi ui;
  NullPlatform platform;
  NullPort p1, p2;
  auto s = std::make_unique<session::Session>(ui, platform, p1, p2);
  const chips::ChipEntry* a = chips::FindChipEntry("GD25LQ256D");
  const chips::ChipEntry* b = chips::FindChipEntry("24xx02");
  bool flip = false;
  for (auto _ : state) {
    chips::ChooseChip(*s, (flip = !flip) ? *a : *b);
    if (s->Log.Lines().size() > 10000) s->Log.Clear();
  }
}
BENCHMARK(BM_ChooseChip)->Unit(benchmark::kMicrosecond);

void BM_BuildChipMenu(benchmark::State& state) {
  for (auto _ : state) {
    auto menu = chips::BuildChipMenu();
    benchmark::DoNotOptimize(menu.data());
  }
}
BENCHMARK(BM_BuildChipMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
