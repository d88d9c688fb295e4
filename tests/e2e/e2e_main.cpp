// The shell's tests need one QApplication for the whole run, and a settings folder of their
// own, which the programs they start inherit: nxprog keeps its choices there, never in the
// user's. The programs also inherit the locale set here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstring>

#include "station.h"

int main(int argc, char** argv) {
  // Offscreen unless a display is asked for, as for pictures under Xvfb.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config;
  if (!config.isValid()) return 1;
  // A station started by a test keeps the folder its test gave it.
  if (!qEnvironmentVariableIsSet("NX_E2E_CONFIG")) {
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("NX_E2E_CONFIG", config.path().toUtf8());
  }
  // The programs a test starts speak the program's own words, whatever the developer's locale;
  // a test of another language asks for it.
  qputenv("LC_ALL", "C.UTF-8");
  qunsetenv("LANGUAGE");
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--station") == 0) return nxtest::RunStation(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
