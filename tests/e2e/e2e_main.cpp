// The shell's tests need one QApplication for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

#include "station.h"

int main(int argc, char** argv) {
  // Offscreen unless a display is asked for, as for pictures under Xvfb.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--station") == 0) return nxtest::RunStation(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
