// The log-configuration dialog: its controls are the log settings.
#pragma once

#include <QDialog>

#include "gui/shell_context.h"

namespace nx::gui {

class TLogCfgForm : public QDialog {
  Q_OBJECT
 public:
  TLogCfgForm(ShellContext& ctx, QWidget* parent);
};

}  // namespace nx::gui
