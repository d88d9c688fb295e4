// The read-size dialog of Read chip.
#pragma once

#include <QDialog>

#include "gui/shell_context.h"

namespace nx::gui {

class TRdSetForm : public QDialog {
  Q_OBJECT
 public:
  TRdSetForm(ShellContext& ctx, QWidget* parent);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ShellContext& ctx_;
};

}  // namespace nx::gui
