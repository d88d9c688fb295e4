/*
 * Fills the hex-grid and checksum tabs, registers the data-view dialog and connects the open, save
 * and view commands. Both grids are built over the session's DataBuf, and a binder callback keeps
 * the flash grid in step with the HexViewer record. Tabs, buttons and menu entries are looked up
 * by name, and one that is absent is skipped without a message.
 */
#include "gui/data_windows.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/claimed_serials.h"
#include "base/text.h"
#include "data/checksums.h"
#include "data/data_file.h"
#include "data/data_view.h"
#include "data/save_file.h"
#include "gui/data_view_form.h"
#include "gui/hex_grid_model.h"
#include "gui/widget_helpers.h"

namespace nx::gui {

namespace {

// One of the names the menu entry may carry.
QAction* FindAction(TNXProgrammer& w, std::initializer_list<const char*> names) {
  // The first name found wins, so order matters if a window carries several.
  for (const char* name : names) {
    if (QAction* a = w.Action(name)) return a;
  }
  return nullptr;
}

void Connect(TNXProgrammer& w, const char* button, std::initializer_list<const char*> actions,
             std::function<void()> handler) {
  // Button and menu entry each get a copy of the handler and work independently; either may be
  // missing.
  if (auto* b = w.findChild<QToolButton*>(button)) {
    QObject::connect(b, &QToolButton::clicked, &w, handler);
  }
  if (QAction* a = FindAction(w, actions)) QObject::connect(a, &QAction::triggered, &w, handler);
}

// HexViewer on "  数据显示  ", redrawn from the grid record after every change.
void FillFlashTab(ShellContext& ctx, QWidget* page) {
  auto* model = new HexGridModel(ctx.s.Data.DataBuf, page);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* view = MakeHexGridView(model, "HexViewer", page);
  layout->addWidget(view);
  const auto& grid = ctx.s.Ctl.HexViewer;
  // The callback keeps its own copy of the fill count, hence mutable. Comparing counts rather than
  // ranges means that a second fill with the same First and Last also returns the view to the top,
  // while other changes repaint in place and keep the scroll position.
  ctx.binder.Custom([model, view, &grid, fills = uint64_t{0}]() mutable {
    if (grid.Fills != fills) {
      fills = grid.Fills;
      model->SetRange(grid.First, grid.Last);
      view->scrollToTop();
    } else if (view->isVisible()) {
      // Reads and serial-number entries change bytes under the rows on screen.
      view->viewport()->update();
    }
  });
}

// RdDatView on "Read Data": the same grid, nothing ever fills it.
void FillReadDataTab(ShellContext& ctx, QWidget* page) {
  // No callback sets a range here, so the model keeps the one it was constructed with.
  auto* model = new HexGridModel(ctx.s.Data.DataBuf, page);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(MakeHexGridView(model, "RdDatView", page));
}

// RadioGrpSumDP on "校验和显示设置".
void FillChecksumTab(ShellContext& ctx, QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* box = new QGroupBox(Q(NX_TR("gui", "校验和显示设置")), page);
  box->setObjectName("RadioGrpSumDP");
  auto* inner = new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  const auto& items = session::kSumDisplayItems;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    auto* b = new QRadioButton(Q(items[static_cast<size_t>(i)]), box);
    // The button id is the item's index in kSumDisplayItems, so reordering that list changes what
    // each id selects.
    group->addButton(b, i);
    inner->addWidget(b);
  }
  layout->addWidget(box);
  layout->addStretch(1);
  // Capturing s by reference binds the session itself, not this local name, so the handler stays
  // valid after the function returns.
  auto& s = ctx.s;
  ctx.binder.Bind(box, group, s.Ctl.RadioGrpSumDP, [&s] { data::RadioGrpSumDPClick(s); });
}

}  // namespace

void BuildDataWindows(ShellContext& ctx, TNXProgrammer& w) {
  auto& s = ctx.s;
  if (QWidget* page = w.Page("TabSheetFlash")) FillFlashTab(ctx, page);
  if (QWidget* page = w.Page("TabSheetRdData")) FillReadDataTab(ctx, page);
  if (QWidget* page = w.Page("TabSheetDP")) FillChecksumTab(ctx, page);

  // As a child of the main window the form is also found by the comparison window's GoTo.
  ctx.ui.RegisterDialog(seams::Dialog::DataView, new TDataViewForm(ctx, &w));

  Connect(w, "SpdBtnOpen", {"Execute1"}, [&s] {
    // The file is opened first, and the claimed serial counter is followed in the same click.
    data::FileOpenBtnClick(s);
    app::FollowClaimedCounter(s);
  });
  Connect(w, "SpdBtnSave", {"SaveFile1"}, [&s] { data::FileSaveBtnClick(s); });
  // Menu-only entries bypass Connect: findChild with a null name would match any tool button.
  if (QAction* a = w.Action("SaveHexFile1")) {
    QObject::connect(a, &QAction::triggered, &w, [&s] { data::SaveHexFile1Click(s); });
  }
  if (QAction* a = w.Action("ViewDataBuffer1")) {
    QObject::connect(a, &QAction::triggered, &w, [&s] { data::ViewDataBuffer1Click(s); });
  }
}

}  // namespace nx::gui
