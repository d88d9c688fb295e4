// How the window scales on a screen of more than 96 dpi.
#pragma once

#include <QGuiApplication>

namespace nx::gui {

// A 150 % screen draws the window at 1.5, not rounded to 2 (twice the size the operator
// chose) or to 1 (text too small to read); the fixed dialogs' layouts are made to hold at
// any factor. QT_SCALE_FACTOR_ROUNDING_POLICY still overrides it. Before the QApplication.
inline void PassFractionalScales() {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

}  // namespace nx::gui
