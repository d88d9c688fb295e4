// The fixed-serial-number dialog: a text written into the buffer from an address.
#pragma once

#include <QDialog>

#include "gui/shell_context.h"

namespace nx::gui {

class TConfigSNForm : public QDialog {
  Q_OBJECT
 public:
  TConfigSNForm(ShellContext& ctx, QWidget* parent);
};

}  // namespace nx::gui
