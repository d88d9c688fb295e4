// The shell's tests need one QApplication for the whole run, and a settings folder of their
// own: a shell that remembers its choices never writes into the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "gui/high_dpi.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config;
  if (!config.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  nx::gui::PassFractionalScales();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
