/*
 * Builds the rows of one channel once, then registers Refresh() with the binder, so that each
 * Binder::Refresh() reads the session again and rewrites what changed. The progress bar is tied to
 * its gauge by a Bind of its own. Data flows only from the session to the panel. The binder keeps
 * `this`, so the panel must outlive the last refresh.
 */
#include "gui/channel_panel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

#include "base/number_text.h"
#include "gui/gui_texts.h"
#include "gui/widget_helpers.h"
#include "session/panels.h"
#include "session/production_record.h"

namespace nx::gui {

namespace {

// A field that takes the width the panel has: a long port path is shortened in its middle
// on screen, whole in text() and in its tool tip.
class FieldLabel : public QLabel {
 public:
  explicit FieldLabel(QWidget* parent) : QLabel(parent) {
    // With the horizontal size hint ignored, a long text cannot widen the panel.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }

 protected:
  // Replaces QLabel's own painting: the text is shortened anew for the current width at each
  // paint, while text() stays whole for the comparison in Show().
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
  }
};

void Show(QLabel* label, const QString& text) {
  // Text and tool tip are set together, so an equal text means the tool tip is right as well.
  if (text == label->text()) return;
  label->setText(text);
  label->setToolTip(text);
}

QString StatusText(session::ChannelStatus status) {
  switch (status) {
    case session::ChannelStatus::Idle:
      return Q(text::kChannelIdle);
    case session::ChannelStatus::Busy:
      return Q(text::kChannelBusy);
    case session::ChannelStatus::Lost:
      return Q(text::kChannelLost);
    case session::ChannelStatus::Absent:
      // Leaves the switch for the return below, which also serves a value outside the enumeration.
      // Having no default lets the compiler warn when a new status is not handled.
      break;
  }
  return Q(text::kChannelAbsent);
}

}  // namespace

ChannelPanel::ChannelPanel(ShellContext& ctx, int n, QWidget* parent)
    : QGroupBox(Q(text::kChannelPanelTitle[n]), parent), ctx_(ctx), n_(n) {
  // Object names count from 1 while `n` counts from 0: n = 1 gives ChannelPanel2 and GaugeBar2.
  const QString suffix = QString::number(n + 1);
  setObjectName("ChannelPanel" + suffix);
  auto* form = new QFormLayout(this);
  form->setContentsMargins(6, 4, 6, 4);
  form->setVerticalSpacing(2);
  // Adds one captioned row and returns its label; the rows appear in the order of the calls.
  auto field = [&](const char* name, const char* caption) {
    auto* label = new FieldLabel(this);
    label->setObjectName(name + suffix);
    form->addRow(Q(caption), label);
    return label;
  };
  port_ = field("ChannelPort", text::kChannelPort);
  usb_serial_ = field("ChannelUsbSerial", text::kChannelUsbSerial);
  unit_ = field("ChannelUnit", text::kChannelUnit);
  state_ = field("ChannelState", text::kChannelState);
  // A failure is read whole: its words wrap onto as many lines as they take.
  result_ = new QLabel(this);
  result_->setObjectName("ChannelResult" + suffix);
  result_->setWordWrap(true);
  result_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  form->addRow(Q(text::kChannelResult), result_);
  serial_ = field("ChannelSerial", text::kChannelSerial);
  counts_ = field("ChannelCounts", text::kChannelCounts);

  auto* bar_row = new QHBoxLayout;
  bar_row->addWidget(new QLabel(Q(text::kChannelBarLabel[n]), this));
  auto* bar = new QProgressBar(this);
  bar->setObjectName("GaugeBar" + suffix);
  // Set before the first refresh, because the binder records the format it finds and returns to it
  // when the gauge has no text.
  bar->setFormat(Q(text::kBarPercent));
  bar->setTextVisible(true);
  bar_row->addWidget(bar, 1);
  form->addRow(bar_row);
  auto& c = ctx.s.Ctl;
  ctx.binder.Bind(bar, n == 0 ? c.GaugeBar1 : c.GaugeBar2);
  ctx.binder.Custom([this] { Refresh(); });
}

void ChannelPanel::Refresh() {
  const auto& s = ctx_.s;
  const auto& rec = s.Rec.Ch[n_];
  const auto& ch = s.Ch[n_];
  const auto status = session::StatusOf(s, n_);
  // A lost unit is named as it was, a port being searched as it is; a channel without
  // either names none.
  const bool named = status != session::ChannelStatus::Absent || s.Ports[n_]->IsOpen();
  Show(port_, named ? Q(rec.Port) : QString());
  Show(usb_serial_, named ? Q(rec.PortSerial) : QString());
  Show(unit_, named ? Q(rec.Programmer) : QString());
  Show(state_, StatusText(status));
  const bool lost = status == session::ChannelStatus::Lost;
  // An unset property reads as false, which matches a label not yet styled, so the style sheet is
  // touched only when the lost state flips.
  if (state_->property("nxLost").toBool() != lost) {
    state_->setProperty("nxLost", lost);
    state_->setStyleSheet(lost ? QStringLiteral("color: red;") : QString());
  }
  using Result = session::ChannelOutcome::Kind;
  // The refusal belongs to the whole record, not to channel `n_`: it takes the place of the
  // channel's own last outcome, whatever that was.
  const bool refused = !s.Rec.Refusal.empty();
  if (refused) {
    Show(result_, Q(text::kChannelNoRecord).arg(Q(s.Rec.Refusal)));
  } else {
    switch (ch.Last.Result) {
      case Result::Ok:
        Show(result_, Q(text::kChannelOk));
        break;
      case Result::Ng:
        Show(result_, Q(text::kChannelNg).arg(Q(ch.Last.Failure)));
        break;
      case Result::NotBlank:
        Show(result_, Q(session::kNotBlankResult));
        break;
      case Result::None:
        Show(result_, QString());
        break;
    }
  }
  // A refusal is red, a chip that is not blank orange.
  const int tone = refused ? 1 : ch.Last.Result == Result::NotBlank ? 2 : 0;
  // The property holds the tone last applied; unset it reads as 0, the unstyled state.
  if (result_->property("nxTone").toInt() != tone) {
    result_->setProperty("nxTone", tone);
    result_->setStyleSheet(tone == 1   ? QStringLiteral("color: red;")
                           : tone == 2 ? QStringLiteral("color: orange;")
                                       : QString());
  }
  // The serial number is optional: it is dereferenced only when present, and the field is emptied
  // otherwise.
  Show(serial_, ch.Last.Serial ? Q(base::SerialNumberText(*ch.Last.Serial)) : QString());
  // Each arg() fills the lowest-numbered marker left, so the OK count must come before the NG
  // count.
  Show(counts_, Q(text::kChannelCountsValue).arg(s.ChannelOk[n_]).arg(s.ChannelNg[n_]));
}

}  // namespace nx::gui
