// The address-write dialog: start address and the data text.
#pragma once

#include <QDialog>

#include "gui/shell_context.h"

namespace nx::gui {

class TSetAdrForm : public QDialog {
  Q_OBJECT
 public:
  TSetAdrForm(ShellContext& ctx, QWidget* parent);
};

}  // namespace nx::gui
