// Which visible texts of a window its controls cut: a caption narrower than the text,
// or an edit box that scrolls its text. Each entry names the control and its text.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <algorithm>

namespace nxtest {

inline bool EditShowsWhole(const QLineEdit* e) {
  const int frame = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
  const QMargins m = e->textMargins();
  constexpr int kInnerMargins = 4;  // QLineEdit keeps 2 pixels on each side of its text
  const int room = e->width() - frame - m.left() - m.right() - kInnerMargins;
  return e->fontMetrics().horizontalAdvance(e->text()) <= room;
}

inline QStringList CutTexts(QWidget* root) {
  QStringList cut;
  auto name = [](const QWidget* w, const QString& text) {
    const QString n = w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName();
    return n + " \"" + text + "\"";
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->window() != root->window()) continue;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (!EditShowsWhole(e))
        cut << name(e->parentWidget() && qobject_cast<QComboBox*>(e->parentWidget())
                        ? e->parentWidget()
                        : e,
                    e->text());
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      if (!l->text().isEmpty() && !l->wordWrap() && l->width() < l->sizeHint().width())
        cut << name(l, l->text());
    } else if (auto* p = qobject_cast<QPushButton*>(w)) {
      // A push button's size hint has a minimum width of its own; the text is what counts.
      const int pad = 2 * (p->style()->pixelMetric(QStyle::PM_ButtonMargin) +
                           p->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
      QString text = p->text();
      text.remove('&');
      // Qt's own hint is the text's need when it lies above that minimum.
      const int need =
          std::min(p->sizeHint().width(), p->fontMetrics().horizontalAdvance(text) + pad);
      if (p->width() < need) cut << name(p, p->text());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (!b->text().isEmpty() && b->width() < b->sizeHint().width()) cut << name(b, b->text());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (g->width() < g->minimumSizeHint().width()) cut << name(g, g->title());
    } else if (auto* t = qobject_cast<QTabBar*>(w)) {
      if (t->width() < t->sizeHint().width()) cut << name(t, t->tabText(0));
    }
  }
  return cut;
}

}  // namespace nxtest
