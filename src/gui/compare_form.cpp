/*
 * Runs a chip comparison and shows its result without blocking: the start button only hands the
 * request to the app layer, and the result arrives later through the session's Cmp record. A
 * callback registered with the binder compares Cmp.Ended with the value last shown and, when they
 * differ, fills the label and the list. Each listed address carries its raw number, which a click
 * or Enter passes to the data view found under the same parent window.
 */
#include "gui/compare_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/commands.h"
#include "gui/data_view_form.h"
#include "gui/gui_texts.h"
#include "gui/widget_helpers.h"
#include "link/compare_read.h"
#include "link/verify_readback.h"

namespace nx::gui {

namespace {

// Pads with zeros to the given digits but never cuts: Hex(0x1F, 8) gives 0x0000001f and Hex(5, 2)
// gives 0x05.
QString Hex(uint32_t value, int digits) {
  return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

}  // namespace

// shown_ starts at the present Cmp.Ended, so a comparison that ended before the window was built
// does not bring it up.
TCompareForm::TCompareForm(ShellContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), shown_(ctx.s.Cmp.Ended) {
  setObjectName("CompareForm");
  setWindowTitle(Q(text::kCompareCaption));
  resize(520, 420);

  auto* channels = new QButtonGroup(this);
  auto* row = new QHBoxLayout;
  for (int n = 0; n < 2; ++n) {
    channel_[n] = Named(new QRadioButton(Q(text::kCompareChannel).arg(n + 1)),
                        n == 0 ? "CompareCh1" : "CompareCh2");
    channels->addButton(channel_[n], n);
    row->addWidget(channel_[n]);
  }
  channel_[0]->setChecked(true);
  auto* start = Named(new QPushButton(Q(text::kCompareStart)), "BitBtnCompare");
  // Enter belongs to the address list: the view passes it on, and a default button would
  // start a second comparison.
  start->setAutoDefault(false);
  row->addStretch();
  row->addWidget(start);

  summary_ = Named(new QLabel, "CompareSummary");
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  list_ = Named(new QListWidget, "CompareList");
  list_->setFont(QFont("Monospace"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(summary_);
  layout->addWidget(new QLabel(Q(text::kCompareListHead)));
  layout->addWidget(list_, 1);

  connect(start, &QPushButton::clicked, this, &TCompareForm::Start);
  // A click or Enter on an address. Enter and a double click activate; a style whose
  // single click activates too would otherwise open the view twice.
  connect(list_, &QListWidget::itemActivated, this, &TCompareForm::GoTo);
  if (!list_->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, list_))
    connect(list_, &QListWidget::itemClicked, this, &TCompareForm::GoTo);
  ctx_.binder.Custom([this] { Follow(); });
}

int TCompareForm::Channel() const {
  return channel_[1]->isChecked() ? 1 : 0;
}

void TCompareForm::Start() {
  const int n = Channel();
  app::CompareChip1Click(ctx_.s, n);
  // Old results are cleared only if the session now names this channel; otherwise the list and
  // summary stay as they were.
  if (ctx_.s.Cmp.Channel == n) {
    running_ = true;
    list_->clear();
    summary_->setText(Q(text::kCompareRunning).arg(n + 1));
  }
  ctx_.ui.RefreshNow();
}

void TCompareForm::Follow() {
  if (ctx_.s.Cmp.Ended == shown_) return;
  shown_ = ctx_.s.Cmp.Ended;
  ShowResult();
  if (!isVisible()) show();
  raise();
}

void TCompareForm::ShowResult() {
  const auto& cmp = ctx_.s.Cmp;
  running_ = false;
  QString summary = Q(link::CompareSummary(cmp));
  // A chip read back after its verify failed: what its bytes say about the cause.
  if (cmp.EndedReadBack && cmp.Outcome != session::CompareOutcome::Failed) {
    if (cmp.Diagnosis.Differing > 0) summary += "\n" + Q(link::CountsText(cmp.Diagnosis));
    summary += "\n" + Q(link::CauseText(cmp.Diagnosis));
  }
  // EndedChannel is used, not the radio buttons, which may have been switched since the start. The
  // summary goes in as the last argument, so a percent sign followed by a digit inside it is not
  // taken for a place to fill.
  summary_->setText(Q(text::kCompareResult).arg(cmp.EndedChannel + 1).arg(summary));
  list_->clear();
  if (cmp.Outcome != session::CompareOutcome::Different) return;
  for (const auto& d : cmp.First) {
    auto* item = new QListWidgetItem(
        Q(text::kCompareDifference).arg(Hex(d.Address, 8), Hex(d.Chip, 2), Hex(d.Buffer, 2)),
        list_);
    item->setData(Qt::UserRole, d.Address);
  }
  // With 1000 differing bytes and 64 of them in First, the last row reports 936 more. It has no
  // flags and no address, so it cannot be selected and GoTo would ignore it.
  if (cmp.Differing > cmp.First.size()) {
    auto* more =
        new QListWidgetItem(Q(text::kCompareListMore).arg(cmp.Differing - cmp.First.size()), list_);
    more->setFlags(Qt::NoItemFlags);
  }
  list_->setCurrentRow(0);
}

// Needs a parent, since the data view is looked up among the parent's children; if none is found,
// nothing happens.
void TCompareForm::GoTo(QListWidgetItem* item) {
  if (!item || !item->data(Qt::UserRole).isValid()) return;
  auto* view = parentWidget()->findChild<TDataViewForm*>();
  if (view) view->ShowAt(item->data(Qt::UserRole).toUInt());
}

void BuildCompareWindow(ShellContext& ctx, TNXProgrammer& w) {
  auto* form = new TCompareForm(ctx, &w);
  if (auto* a = w.Action("CompareChip1")) {
    QObject::connect(a, &QAction::triggered, form, [form] {
      form->show();
      form->raise();
      form->activateWindow();
    });
  }
}

}  // namespace nx::gui
