// What every window and tab of the shell is built with.
#pragma once

#include "gui/binder.h"
#include "gui/qt_ui.h"
#include "session/session.h"

namespace nx::gui {

struct ShellContext {
  session::Session& s;
  Binder& binder;
  QtUi& ui;
};

}  // namespace nx::gui
