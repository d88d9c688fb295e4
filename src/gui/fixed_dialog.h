// The small dialogs: named after their form, a caption, a fixed size and only a close box.
#pragma once

#include <QDialog>

namespace nx::gui {

inline void SetUpFixedDialog(QDialog& d, const char* name, const char* caption, int w, int h) {
  d.setObjectName(name);
  d.setWindowTitle(QString::fromUtf8(caption));
  d.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
  d.setFixedSize(w, h);
}

}  // namespace nx::gui
