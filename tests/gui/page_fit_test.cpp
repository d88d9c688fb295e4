// The inner pages of the chip group keep every control at its full height whatever the
// chosen chip shows above them: the step boxes of a flash chip leave the pages less room.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include "shown_shell.h"
#include "support/chains.h"

namespace {

// Controls of `page` squeezed below the height they need, with their heights.
QStringList Squeezed(QWidget* page) {
  QStringList out;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(page)) continue;
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w);
    // The edit inside a spin box or list is sized by its frame.
    if (!control || qobject_cast<QComboBox*>(w->parentWidget()) ||
        qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
      continue;
    if (w->height() < w->minimumSizeHint().height()) {
      out << QString("%1 %2 < %3")
                 .arg(w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName())
                 .arg(w->height())
                 .arg(w->minimumSizeHint().height());
    }
  }
  return out;
}

TEST(ChipGroupPages, EveryControlKeepsItsHeightForEveryFamily) {
  for (const char* chip : {"W25x05xx", "AT45DB16E", "24xx16", "25xx080", "93xx76", "GT34C04-xxx"}) {
    SCOPED_TRACE(chip);
    nxtest::ShownShell sh;
    nxtest::ChooseChip(sh.S(), chip);
    sh.S().ui.Changed();
    QApplication::processEvents();
    auto* pages = sh.Find<QTabWidget>("PageControl1");
    for (int i = 0; i < pages->count(); ++i) {
      if (!pages->isTabVisible(i)) continue;
      pages->setCurrentIndex(i);
      QApplication::processEvents();
      EXPECT_EQ(Squeezed(pages->widget(i)).join("; ").toStdString(), "")
          << pages->widget(i)->objectName().toStdString();
    }
  }
}

}  // namespace
