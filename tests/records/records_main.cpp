// The record tests need one QCoreApplication for Qt SQL's drivers, and the station's clock
// on UTC: the window's days are local ones, and the cases are written in UTC.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <ctime>

int main(int argc, char** argv) {
  qputenv("TZ", "UTC0");
  tzset();
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
