// The About window.
#pragma once

#include <QDialog>

namespace nx::gui {

class TAboutForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutForm(QWidget* parent);
};

}  // namespace nx::gui
