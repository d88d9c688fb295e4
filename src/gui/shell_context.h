// What every window and tab of the shell is built with.
#pragma once

#include "base/session.h"
#include "gui/binder.h"
#include "gui/qt_ui.h"

namespace nx::gui {

struct ShellContext {
  app::Session& s;
  Binder& binder;
  QtUi& ui;
};

}  // namespace nx::gui
