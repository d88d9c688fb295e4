// A record that takes no rows keeps the window's commands from starting a chip: a box and
// both channel panels say why, and once the record takes rows the next command starts.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <string>

#include "gui_steps.h"
#include "shown_shell.h"
#include "support/chains.h"
#include "support/temp_dir.h"

namespace {

nx::gui::ShellOptions RecordIn(const std::string& path) {
  nx::gui::ShellOptions o;
  o.records.local_path = path;
  return o;
}

class RecordRefusal : public ::testing::Test {
 protected:
  RecordRefusal() { std::ofstream(path_) << "not a database"; }
  nxtest::TempDir record_dir_;
  std::string path_ = record_dir_.path() + "/ProductionRecords.db";
};

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(RecordRefusal, AutoIsRefusedWithTheReasonInABoxAndOnBothPanels) {
  nxtest::ShownShell sh(RecordIn(path_));
  nxtest::ChooseChip(sh.S(), "24xx16");
  nxtest::LoadPattern(sh.S(), 2048, 5);

  QTest::mouseClick(sh.Find<QToolButton>("SpdBtnAutoP"), Qt::LeftButton);
  QApplication::processEvents();
  const auto boxes = sh.TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(Holds(boxes[0], "生产记录无法写入（file is not a database")) << boxes[0];
  for (const char* panel : {"ChannelResult1", "ChannelResult2"}) {
    const std::string shown = sh.Find<QLabel>(panel)->text().toStdString();
    EXPECT_TRUE(Holds(shown, "未开始：生产记录无法写入")) << panel << ": " << shown;
  }

  // Mended: the next click finds the record working and the panels forget the refusal.
  std::remove(path_.c_str());
  QTest::mouseClick(sh.Find<QToolButton>("SpdBtnAutoP"), Qt::LeftButton);
  QApplication::processEvents();
  for (const auto& box : sh.TakeBoxes()) EXPECT_FALSE(Holds(box, "生产记录")) << box;
  EXPECT_FALSE(Holds(sh.Find<QLabel>("ChannelResult1")->text().toStdString(), "生产记录"));
}

}  // namespace
