// The DataFlash hex grid (135,168 rows) in the Qt shell (offscreen platform): filled and
// painted, then scrolled, and the data-view window paged.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "bench_shell.h"
#include "data/hex_viewer.h"
#include "gui/data_view_form.h"

using namespace nx;

namespace {

struct ShownShell : nxbench::BenchShell {
  QTableView* grid = nullptr;

  ShownShell() {
    auto& s = shell->Session();
    s.Chip.ChipFamily = 32;
    s.Chip.ChipFullSize = s.Chip.ChipSize = 0x210000;
    s.ChipSelected = 1;
    s.Data.ChipStartAdr = 0;
    s.Data.ChipEndAdr = 0x20FFFF;
    std::mt19937 rng(1);
    auto bytes = s.Data.DataBuf.Span(0, 0x210000);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    grid = shell->MainWindow().findChild<QTableView*>("HexViewer");
    QApplication::processEvents();
  }
};

ShownShell& Shell() {
  // Never destroyed: after main returns the window would outlive parts of Qt it reaches.
  static ShownShell& shown = *new ShownShell;
  return shown;
}

// The grid filled with the DataFlash range, its tab brought up and painted: what the
// operator waits for after a load.
void BM_DataFlashGridReady(benchmark::State& state) {
  auto& sh = Shell();
  auto& s = sh.shell->Session();
  for (auto _ : state) {
    data::FillHexViewer(s, s.Data.ChipStartAdr, s.Data.ChipEndAdr);
    s.Ctl.ViewPageIndex = 1;
    QApplication::processEvents();
    sh.grid->viewport()->repaint();
    state.PauseTiming();
    s.Ctl.ViewPageIndex = 0;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DataFlashGridReady)->Unit(benchmark::kMillisecond);

// One scroll step to anywhere in the grid, painted.
void BM_DataFlashGridScroll(benchmark::State& state) {
  auto& sh = Shell();
  auto& s = sh.shell->Session();
  data::FillHexViewer(s, s.Data.ChipStartAdr, s.Data.ChipEndAdr);
  s.Ctl.ViewPageIndex = 1;
  QApplication::processEvents();
  auto* bar = sh.grid->verticalScrollBar();
  std::mt19937 rng(2);
  for (auto _ : state) {
    bar->setValue(static_cast<int>(rng() % static_cast<unsigned>(bar->maximum() + 1)));
    sh.grid->viewport()->repaint();
  }
  s.Ctl.ViewPageIndex = 0;
  QApplication::processEvents();
}
BENCHMARK(BM_DataFlashGridScroll)->Unit(benchmark::kMillisecond);

// A page of the data-view window, formatted and painted.
void BM_DataViewPageDown(benchmark::State& state) {
  auto& sh = Shell();
  auto* form = sh.shell->MainWindow().findChild<gui::TDataViewForm*>("DataViewForm");
  form->show();
  QApplication::processEvents();
  auto* down = form->findChild<QPushButton*>("BitBtnPagDw");
  auto* home = form->findChild<QPushButton*>("BitBtnPagUp");
  int n = 0;
  for (auto _ : state) {
    down->click();
    form->repaint();
    if (++n % 4000 == 0) {
      state.PauseTiming();
      for (int i = 0; i < 4000; ++i) home->click();
      state.ResumeTiming();
    }
  }
  form->hide();
}
BENCHMARK(BM_DataViewPageDown)->Unit(benchmark::kMillisecond);

}  // namespace
