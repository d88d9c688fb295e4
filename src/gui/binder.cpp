/*
 * Each Bind overload stores a closure in `refreshers_` that compares a widget with its control and
 * writes what differs; overloads for input widgets also connect a signal that carries the
 * operator's change back. Refresh() runs the closures in the order of binding. They hold a plain
 * widget pointer and a reference to the control, so both must outlive the last refresh. Input
 * widgets have their signals blocked while a value is written, or the refresh would pass for
 * operator input and run handlers.
 */
#include "gui/binder.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include "gui/paced_bar.h"
#include "gui/widget_helpers.h"

namespace nx::gui {

namespace {

void ShowState(QWidget* w, const session::Control& c) {
  // isHidden() is the widget's own flag; isVisible() would also be false while a parent is hidden,
  // as on a tab page not in front.
  if (w->isHidden() == c.Visible) w->setVisible(c.Visible);
  if (w->isEnabled() != c.Enabled) w->setEnabled(c.Enabled);
}

}  // namespace

void Binder::Refresh() const {
  // A refresher must not bind anything: growing the vector here would invalidate the iteration.
  for (const auto& f : refreshers_) f();
}

void Binder::Bind(QWidget* w, session::Control& c) {
  refreshers_.push_back([w, &c] { ShowState(w, c); });
}

void Binder::Bind(QAbstractButton* w, session::Button& c, Handler on_click) {
  // The cast selects the plain QWidget overload; without it this overload would call itself
  // without end.
  Bind(static_cast<QWidget*>(w), c);
  // An empty handler is never connected, since calling an empty std::function throws.
  if (on_click) QObject::connect(w, &QAbstractButton::clicked, w, [on_click] { on_click(); });
}

void Binder::Bind(QAbstractButton* w, session::CheckBox& c, Handler on_click) {
  refreshers_.push_back([w, &c] {
    ShowState(w, c);
    if (w->isChecked() != c.Checked) {
      QSignalBlocker block(w);
      w->setChecked(c.Checked);
    }
  });
  QObject::connect(w, &QAbstractButton::clicked, w, [w, &c, on_click] {
    c.Checked = w->isChecked();
    if (on_click) on_click();
  });
}

void Binder::Bind(QLineEdit* w, session::TextBox& c, Handler on_change) {
  refreshers_.push_back([w, &c] {
    ShowState(w, c);
    QString text = Q(c.Text);
    // Setting equal text again would still move the cursor to the end while the operator types.
    if (w->text() != text) {
      QSignalBlocker block(w);
      w->setText(text);
    }
  });
  QObject::connect(w, &QLineEdit::textChanged, w, [&c, on_change](const QString& text) {
    c.Text = text.toStdString();
    if (on_change) on_change();
  });
}

void Binder::Bind(QLabel* w, session::Label& c) {
  refreshers_.push_back([w, &c] {
    ShowState(w, c);
    QString text = Q(c.Caption);
    if (w->text() != text) w->setText(text);
  });
}

void Binder::Bind(QWidget* box, QButtonGroup* group, session::RadioGroup& c, Handler on_click) {
  refreshers_.push_back([box, group, &c] {
    ShowState(box, c);
    // ItemIndex is a button id of the group. An id without a button gives null and leaves the
    // present choice alone.
    auto* b = group->button(c.ItemIndex);
    if (b && !b->isChecked()) {
      // The group is blocked, not the button, so listeners to the group's idToggled do not take a
      // refresh for a choice.
      QSignalBlocker block(group);
      b->setChecked(true);
    }
  });
  QObject::connect(group, &QButtonGroup::idClicked, box, [&c, on_click](int id) {
    c.ItemIndex = id;
    if (on_click) on_click();
  });
}

void Binder::Bind(QComboBox* w, session::ComboBox& c, Handler on_change) {
  refreshers_.push_back([w, &c] {
    ShowState(w, c);
    // The block must cover the refill too. With ItemIndex 2, clear() would report -1 and
    // addItems() 0, each overwriting ItemIndex before it is applied below.
    QSignalBlocker block(w);
    QStringList items;
    for (const auto& i : c.Items) items << Q(i);
    QStringList shown;
    for (int i = 0; i < w->count(); ++i) shown << w->itemText(i);
    if (shown != items) {
      w->clear();
      w->addItems(items);
    }
    if (w->currentIndex() != c.ItemIndex) w->setCurrentIndex(c.ItemIndex);
    if (c.ItemIndex < 0 && w->isEditable()) w->setEditText(Q(c.Text));
  });
  QObject::connect(w, &QComboBox::currentIndexChanged, w, [w, &c, on_change](int index) {
    c.ItemIndex = index;
    c.Text = w->currentText().toStdString();
    if (on_change) on_change();
  });
}

void Binder::Bind(QSpinBox* w, session::SpinEdit& c, Handler on_change) {
  refreshers_.push_back([w, &c] {
    ShowState(w, c);
    if (w->value() != c.Value) {
      QSignalBlocker block(w);
      w->setValue(c.Value);
    }
  });
  QObject::connect(w, &QSpinBox::valueChanged, w, [&c, on_change](int v) {
    c.Value = v;
    if (on_change) on_change();
  });
}

void Binder::Bind(QProgressBar* w, session::Gauge& c) {
  auto* paced = new PacedBar(w);
  refreshers_.push_back([w, &c, paced] {
    ShowState(w, c);
    // `now` collects whether the maximum, colour or text changed in this pass; it goes to the
    // paced bar with the value.
    bool now = w->maximum() != c.Max;
    if (now) w->setMaximum(c.Max);
    const char* colour = c.Red ? "red" : c.Orange ? "orange" : "blue";
    // The colour last applied is kept as a property, so the style sheet is rebuilt only on a
    // change. At first the property is unset and differs from every colour.
    if (w->property("nxColour").toString() != colour) {
      w->setProperty("nxColour", colour);
      w->setStyleSheet(QString("QProgressBar::chunk { background-color: %1; }").arg(colour));
      now = true;
    }
    const QString text = QString::fromStdString(c.Text);
    if (w->property("nxText").toString() != text) {
      // Without a text of its own the bar shows what it showed when built (a percentage).
      if (!w->property("nxFormat").isValid()) {
        w->setProperty("nxFormat", w->format());
        w->setProperty("nxFormatShown", w->isTextVisible());
      }
      w->setProperty("nxText", text);
      w->setFormat(text.isEmpty() ? w->property("nxFormat").toString() : text);
      w->setTextVisible(!text.isEmpty() || w->property("nxFormatShown").toBool());
      now = true;
    }
    // A position past the end counts as the end: Position 120 with Max 100 gives 100, which also
    // makes the second argument true.
    const int value = std::min(c.Position, c.Max);
    paced->SetValue(value, now || value == c.Max);
  });
}

void Binder::Bind(QAction* w, session::MenuEntry& c) {
  refreshers_.push_back([w, &c] {
    if (w->isVisible() != c.Visible) w->setVisible(c.Visible);
    if (w->isEnabled() != c.Enabled) w->setEnabled(c.Enabled);
  });
}

void Binder::Bind(QTabWidget* tabs, QWidget* page, session::TabSheet& c) {
  refreshers_.push_back([tabs, page, &c] {
    // Looked up at each refresh, so the page may change place; -1 means it is not in this tab
    // widget.
    int index = tabs->indexOf(page);
    if (index >= 0 && tabs->isTabVisible(index) != c.TabVisible) {
      tabs->setTabVisible(index, c.TabVisible);
    }
  });
}

}  // namespace nx::gui
