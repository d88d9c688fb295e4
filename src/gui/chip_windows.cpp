#include "gui/chip_windows.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QTimer>

#include "chips/chip_change.h"
#include "chips/chip_options.h"
#include "chips/chip_search.h"
#include "chips/chip_selection.h"
#include "chips/chip_texts.h"
#include "gui/chip_select_form.h"
#include "gui/widget_helpers.h"

namespace nx::gui {

namespace {

namespace text = chips::text;

// TabChipSet: protection, status-register and SPD options, the I2C device address, the
// byte count of a raw read, and the non-blank check.
void FillChipSetTab(ShellContext& ctx, QWidget* page) {
  auto& s = ctx.s;
  auto& c = s.Ctl;
  auto& b = ctx.binder;
  auto* grid = new QGridLayout(page);
  grid->setVerticalSpacing(4);

  auto* wp_label = Named(new QLabel(page), "LabelWP");
  grid->addWidget(wp_label, 0, 0, 1, 2);
  b.Bind(wp_label, c.LabelWP);

  auto* wp8 = Named(new QComboBox(page), "ComBoxWP8");
  grid->addWidget(wp8, 1, 0, 1, 2);
  b.Bind(wp8, c.ComBoxWP8, [&s] { chips::ComBoxWP8Change(s); });
  auto* wpf = Named(new QComboBox(page), "ComBoxWPF");
  grid->addWidget(wpf, 2, 0, 1, 2);
  b.Bind(wpf, c.ComBoxWPF, [&s] { chips::ComBoxWPFChange(s); });

  auto* srwd = Named(new QCheckBox(text::kChkBoxSRWD, page), "ChkBoxSRWD");
  grid->addWidget(srwd, 3, 0);
  b.Bind(srwd, c.ChkBoxSRWD, [&s] { chips::ChkBoxSRWDClick(s); });
  auto* qe = Named(new QCheckBox(text::kCheckBoxQE, page), "CheckBoxQE");
  grid->addWidget(qe, 3, 1);
  b.Bind(qe, c.CheckBoxQE);
  auto* wrp = Named(new QCheckBox(text::kCheckBoxWRP, page), "CheckBoxWRP");
  grid->addWidget(wrp, 4, 0, 1, 2);
  b.Bind(wrp, c.CheckBoxWRP);

  auto* dev_label = Named(new QLabel(page), "LabelDevAdr");
  grid->addWidget(dev_label, 5, 0);
  b.Bind(dev_label, c.LabelDevAdr);
  auto* dev_edit = Named(new QLineEdit(page), "EditDevAdrX");
  dev_edit->setMaxLength(session::kEditDevAdrXLength);
  grid->addWidget(dev_edit, 5, 1);
  b.Bind(dev_edit, c.EditDevAdrX);

  auto* rd_label = Named(new QLabel(page), "LabelRD");
  grid->addWidget(rd_label, 6, 0);
  b.Bind(rd_label, c.LabelRD);
  auto* rd_edit = Named(new QLineEdit(page), "EditRD");
  grid->addWidget(rd_edit, 6, 1);
  b.Bind(rd_edit, c.EditRD);

  auto* not_blank = Named(new QCheckBox(Q(text::kChkBoxNotBLK), page), "ChkBoxNotBLK");
  grid->addWidget(not_blank, 7, 0, 1, 2);
  b.Bind(not_blank, c.ChkBoxNotBLK);
  grid->setRowStretch(8, 1);
}

// PageControl1 shows the page the chip change asks for, unless that page is hidden.
void BindPageControl1(ShellContext& ctx, QTabWidget* pages) {
  auto& c = ctx.s.Ctl;
  ctx.binder.Custom([pages, &c] {
    const int want = c.PageControl1Index;
    if (pages->isTabVisible(want) && pages->currentIndex() != want) pages->setCurrentIndex(want);
  });
  QObject::connect(pages, &QTabWidget::currentChanged, pages,
                   [&c](int index) { c.PageControl1Index = index; });
}

void ConnectDevButton(ShellContext& ctx, TNXProgrammer& w) {
  auto* dev = w.findChild<QPushButton*>("DevButton");
  auto* group = w.findChild<QWidget*>("GroupBox2");
  auto* panel = w.findChild<QWidget*>("Panel1");
  if (!dev || !group) return;
  QObject::connect(dev, &QPushButton::clicked, &w, [&ctx, &w, dev, group, panel] {
    if (panel) panel->setFocus();
    chips::DevButtonClick(ctx.s, {.ButtonLeft = dev->x(),
                                  .ButtonWidth = dev->width(),
                                  .GroupBoxTop = group->y(),
                                  .WindowLeft = w.x(),
                                  .WindowTop = w.y()});
    ctx.ui.RefreshNow();
  });
}

// ChipSearchEdit: the catalogue narrowed as the operator types, in a list below the box.
// A match taken from the list, or a text naming one chip whole on Return, is chosen as the
// menu chooses it. The box is usable whenever DevButton is.
void ConnectChipSearch(ShellContext& ctx, TNXProgrammer& w) {
  auto* edit = w.findChild<QLineEdit*>("ChipSearchEdit");
  if (!edit) return;
  auto* model = new QStringListModel(edit);
  auto* completer = new QCompleter(model, edit);
  completer->setObjectName("ChipSearchCompleter");
  completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setMaxVisibleItems(12);
  edit->setCompleter(completer);
  // The completer would write its pick into the box; the pick is a choice, not a text.
  QObject::disconnect(completer, nullptr, edit, nullptr);
  auto choose = [&ctx, edit](const chips::ChipEntry* entry) {
    if (!entry || !ctx.s.Ctl.DevButton.Enabled) return;
    chips::ChooseChip(ctx.s, *entry);
    // After the completer has written its pick into the box.
    QTimer::singleShot(0, edit, [edit] { edit->clear(); });
    ctx.ui.RefreshNow();
  };
  QObject::connect(edit, &QLineEdit::textEdited, edit, [model, completer](const QString& t) {
    QStringList captions;
    for (const chips::ChipEntry* e : chips::MatchChips(t.toStdString())) captions << Q(e->Caption);
    model->setStringList(captions);
    if (captions.isEmpty()) {
      completer->popup()->hide();
    } else {
      completer->complete();
    }
  });
  QObject::connect(
      completer, QOverload<const QString&>::of(&QCompleter::activated), edit,
      [choose](const QString& caption) { choose(chips::FindChipEntry(caption.toStdString())); });
  QObject::connect(edit, &QLineEdit::returnPressed, edit,
                   [edit, choose] { choose(chips::ChipTypedWhole(edit->text().toStdString())); });
  ctx.binder.Custom([edit, &c = ctx.s.Ctl] { edit->setEnabled(c.DevButton.Enabled); });
}

// The voltage group's click handling runs when the operator selects another item.
void ConnectVoltageGroup(ShellContext& ctx, TNXProgrammer& w) {
  auto* box = w.findChild<QGroupBox*>("RadioGpVolt");
  auto* group = box ? box->findChild<QButtonGroup*>() : nullptr;
  if (!group) return;
  QObject::connect(group, &QButtonGroup::idToggled, box, [&ctx](int id, bool checked) {
    if (!checked) return;
    ctx.s.Ctl.RadioGpVolt.ItemIndex = id;
    chips::RadioGpVoltClick(ctx.s);
  });
}

}  // namespace

void BuildChipWindows(ShellContext& ctx, TNXProgrammer& main_window) {
  ctx.ui.RegisterDialog(seams::Dialog::ChipSelect, new TChipSeltForm(ctx, &main_window));
  if (QWidget* page = main_window.Page("TabChipSet")) FillChipSetTab(ctx, page);
  if (auto* pages = main_window.findChild<QTabWidget*>("PageControl1")) {
    BindPageControl1(ctx, pages);
  }
  ConnectDevButton(ctx, main_window);
  ConnectVoltageGroup(ctx, main_window);
  ConnectChipSearch(ctx, main_window);
}

}  // namespace nx::gui
