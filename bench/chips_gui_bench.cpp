// Choosing a chip with the window's refresh, and the selection menu, in the Qt shell
// (offscreen platform).
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStringListModel>
#include <QTemporaryDir>
#include <memory>

#include "bench_shell.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "gui/chip_select_form.h"

using namespace nx;

namespace {

struct ShownShell : nxbench::BenchShell {
  gui::TChipSeltForm* Form() {
    return shell->MainWindow().findChild<gui::TChipSeltForm*>("ChipSeltForm");
  }
};

ShownShell& Shell() {
  // Never destroyed: after main returns the window would outlive parts of Qt it reaches.
  static ShownShell& shown = *new ShownShell;
  return shown;
}

// A choice as the menu makes it, then the widgets refreshed and the changed parts of the
// window laid out and painted, as the event loop does after the click. Flash and EEPROM
// chips alternate, so every choice changes the whole tab. With argument 1 the whole window
// is repainted as well, an upper bound.
void BM_ChooseChipWithWindowUpdate(benchmark::State& state) {
  auto& sh = Shell();
  auto& s = sh.shell->Session();
  const chips::ChipEntry* a = chips::FindChipEntry("GD25LQ256D");
  const chips::ChipEntry* b = chips::FindChipEntry("24xx02");
  bool flip = false;
  for (auto _ : state) {
    chips::ChooseChip(s, (flip = !flip) ? *a : *b);
    QApplication::processEvents();
    if (state.range(0) == 1) sh.shell->MainWindow().repaint();
  }
  s.Log.Clear();
  QApplication::processEvents();
}
BENCHMARK(BM_ChooseChipWithWindowUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The selection window with its 187 entries, created as at start-up and shown with its menu
// up for the first time.
void BM_CreateSelectionWindowAndPopUp(benchmark::State& state) {
  auto& sh = Shell();
  gui::Binder binder;
  gui::QtUi ui;
  gui::ShellContext ctx{sh.shell->Session(), binder, ui};
  for (auto _ : state) {
    auto form = std::make_unique<gui::TChipSeltForm>(ctx, &sh.shell->MainWindow());
    form->PopupMenuNX()->popup(QPoint(400, 150));
    QApplication::processEvents();
    state.PauseTiming();
    form->PopupMenuNX()->hide();
    form.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateSelectionWindowAndPopUp)->Unit(benchmark::kMillisecond);

// Opening the menu of the window that lives for the run, as every press of DevButton does.
void BM_PopUpSelectionMenu(benchmark::State& state) {
  auto* menu = Shell().Form()->PopupMenuNX();
  for (auto _ : state) {
    menu->popup(QPoint(400, 150));
    QApplication::processEvents();
    state.PauseTiming();
    menu->hide();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PopUpSelectionMenu)->Unit(benchmark::kMillisecond);

// The largest submenu (GigaDevice, 33 entries) opened from the SPI  Flash submenu.
void BM_OpenLargestSubmenu(benchmark::State& state) {
  QMenu* spi = Shell().Form()->PopupMenuNX()->actions().front()->menu();
  QMenu* giga = nullptr;
  for (QAction* a : spi->actions()) {
    if (a->text() == "GigaDevice") giga = a->menu();
  }
  if (!giga) {
    state.SkipWithError("no GigaDevice submenu");
    return;
  }
  for (auto _ : state) {
    giga->popup(QPoint(600, 150));
    QApplication::processEvents();
    state.PauseTiming();
    giga->hide();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLargestSubmenu)->Unit(benchmark::kMillisecond);

void Key(QWidget* w, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// One key typed into a search box holding "w25": the catalogue filtered, the list of
// matches filled, shown and painted. Backspace between the timed keys, untimed.
void TypeIntoSearchBox(benchmark::State& state, QLineEdit* box) {
  box->setFocus();
  box->clear();
  for (const char* c : {"w", "2", "5"}) Key(box, 0, c);
  QApplication::processEvents();
  for (auto _ : state) {
    Key(box, Qt::Key_Q, "q");
    QApplication::processEvents();
    state.PauseTiming();
    Key(box, Qt::Key_Backspace, "");
    QApplication::processEvents();
    state.ResumeTiming();
  }
  box->completer()->popup()->hide();
  box->clear();
}

void BM_ChipSearchBoxKey(benchmark::State& state) {
  auto* box = Shell().shell->MainWindow().findChild<QLineEdit*>("ChipSearchEdit");
  if (!box) {
    state.SkipWithError("no ChipSearchEdit");
    return;
  }
  TypeIntoSearchBox(state, box);
}
BENCHMARK(BM_ChipSearchBoxKey)->Unit(benchmark::kMillisecond);

// Peer: Qt's own QCompleter filtering the same 187 captions (contains, any case) in a line
// edit of its own on the main window.
void BM_QCompleterPeerKey(benchmark::State& state) {
  QStringList captions;
  for (const auto& e : chips::ChipCatalogue()) {
    captions << QString::fromUtf8(e.Caption.data(), static_cast<qsizetype>(e.Caption.size()));
  }
  QLineEdit box(&Shell().shell->MainWindow());
  box.move(10, 10);
  box.show();
  auto* completer = new QCompleter(captions, &box);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchContains);
  box.setCompleter(completer);
  TypeIntoSearchBox(state, &box);
}
BENCHMARK(BM_QCompleterPeerKey)->Unit(benchmark::kMillisecond);

}  // namespace
