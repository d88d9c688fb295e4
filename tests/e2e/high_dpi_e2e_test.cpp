// nxprog on screens of more than 96 dpi: the factor the screen or QT_SCALE_FACTOR asks for
// is the factor the window is drawn at, fractions included, as its picture shows.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <fstream>
#include <string>

#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

// The window's size in device-independent pixels; its picture is that times the factor.
constexpr int kWidth = 888;
constexpr int kHeight = 672;

struct Case {
  const char* what;
  int dpi;             // the offscreen screen's logical dpi (96 is 1.0)
  const char* factor;  // QT_SCALE_FACTOR, or none
  double want;
};

TEST(HighDpi, AFractionalScaleIsDrawnAtThatScale) {
  const Case cases[] = {
      {"QT_SCALE_FACTOR=1.5", 96, "1.5", 1.5},
      {"a 150 % screen", 144, nullptr, 1.5},
      {"a 125 % screen", 120, nullptr, 1.25},
      {"a 100 % screen", 96, nullptr, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nxtest::TempDir dir;
    const std::string screen = dir.path() + "/screen.json";
    std::ofstream(screen) << R"({"windowFrameMargins": false, "screens": [{"name": "s", "x": 0, )"
                          << R"("y": 0, "width": 3000, "height": 2000, "logicalDpi": )" << c.dpi
                          << R"(, "logicalBaseDpi": 96, "dpr": 1}]})";
    QProcess nxprog;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", QString::fromStdString("offscreen:configfile=" + screen));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.path() + "/config"));
    env.remove("QT_SCALE_FACTOR_ROUNDING_POLICY");
    env.remove("QT_SCALE_FACTOR");
    if (c.factor) env.insert("QT_SCALE_FACTOR", c.factor);
    nxprog.setProcessEnvironment(env);
    nxprog.setWorkingDirectory(QString::fromStdString(dir.path()));
    const QString picture = QString::fromStdString(dir.path() + "/window.png");
    nxprog.start(nxtest::NxprogPath(), {"--screenshot", picture});
    ASSERT_TRUE(nxprog.waitForFinished(30000));
    ASSERT_EQ(nxprog.exitCode(), 0) << nxprog.readAllStandardError().toStdString();
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), qRound(kWidth * c.want));
    EXPECT_EQ(image.height(), qRound(kHeight * c.want));
  }
}

}  // namespace
