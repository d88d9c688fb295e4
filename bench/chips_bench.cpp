// Choosing a chip and building the selection menu, in the core without a window.
#include <benchmark/benchmark.h>

#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "chips/chip_menu.h"
#include "chips/chip_search.h"
#include "session/session.h"
#include "support/quiet_seams.h"

using namespace nx;

namespace {

// The whole chip change: entry values, log lines, controls, family set-up. Two chips of
// different families and voltages alternate, so every choice is a change.
void BM_ChooseChip(benchmark::State& state) {
  nxtest::SessionRig<nxtest::QuietUi, nxtest::FixedPlatform, nxtest::ClosedPort> rig;
  session::Session& s = rig.s;
  const chips::ChipEntry* a = chips::FindChipEntry("GD25LQ256D");
  const chips::ChipEntry* b = chips::FindChipEntry("24xx02");
  bool flip = false;
  for (auto _ : state) {
    chips::ChooseChip(s, (flip = !flip) ? *a : *b);
    if (s.Log.Lines().size() > 10000) s.Log.Clear();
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

// The search box's filter for each key of "w25q128" typed: every prefix against all 187
// captions, as the box asks after each key.
void BM_MatchChipsPerKey(benchmark::State& state) {
  constexpr std::string_view kTyped = "w25q128";
  size_t n = 1;
  for (auto _ : state) {
    auto found = chips::MatchChips(kTyped.substr(0, n));
    benchmark::DoNotOptimize(found.data());
    n = n == kTyped.size() ? 1 : n + 1;
  }
}
BENCHMARK(BM_MatchChipsPerKey)->Unit(benchmark::kMicrosecond);

}  // namespace
