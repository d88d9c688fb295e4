/*
 * Drives the form's start and close handlers and the session reset against fake ports, message
 * boxes and a fake platform. The FormShow tests point the platform's current directory at a
 * temporary one before the call, because the handler looks there for the firmware file and the log
 * directory. The outcome is then read from the log lines, the recorded boxes and the controls. The
 * closing tests open one fake port by hand and count closes on both.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fakes.h"
#include "support/temp_dir.h"

using namespace nx;

namespace {

using nxtest::Harness;

TEST(FormShow, WithoutFirmwareFileLogsAndShowsTheBoxBeforeTheGreeting) {
  nxtest::TempDir dir;
  Harness h;
  h.platform.current_dir = dir.path();
  app::FormShow(h.s);

  ASSERT_EQ(h.ui.info_boxes.size(), 1u);
  EXPECT_EQ(h.ui.info_boxes[0], "文件\"VRxNXPlus.VFR\"没有找到，请确认！");
  const auto& lines = h.s.Log.Lines();
  // The missing file costs one extra line ahead of the greeting; with the file present the same
  // start logs two.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "> 14:05:09 File of \"VRxNXPlus.VFR\" not Found!");
  EXPECT_EQ(lines[1], "> 14:05:09 Hello VarnixNX-Plus User! ----- 2026-12-15");
  EXPECT_EQ(lines[2], "> 14:05:09 3.3V Interface is selected!");
  EXPECT_EQ(h.s.FirmwareLoaded, 0);
  EXPECT_EQ(h.s.WorkDir, dir.path());
}

TEST(FormShow, WithFirmwareFileShowsNoBox) {
  nxtest::TempDir dir;
  std::ofstream(dir.path() + "/VRxNXPlus.VFR") << "x";
  Harness h;
  h.platform.current_dir = dir.path();
  app::FormShow(h.s);
  EXPECT_TRUE(h.ui.info_boxes.empty());
  ASSERT_EQ(h.s.Log.Lines().size(), 2u);
  EXPECT_EQ(h.s.Log.Lines()[0], "> 14:05:09 Hello VarnixNX-Plus User! ----- 2026-12-15");
}

TEST(FormShow, CreatesTheLogDirectoryOnlyWhenMissing) {
  nxtest::TempDir dir;
  Harness h;
  h.platform.current_dir = dir.path();
  app::FormShow(h.s);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/Log"));

  // The marker file survives the second start only if FormShow leaves an existing directory alone
  // instead of recreating it.
  std::ofstream(dir.path() + "/Log/keep.txt") << "kept";
  Harness again;
  again.platform.current_dir = dir.path();
  app::FormShow(again.s);
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Log/keep.txt"));
}

TEST(FormShow, AnUncreatableLogDirectoryIsNotReported) {
  nxtest::TempDir dir;
  // A plain file holds the name, so creating the directory must fail.
  std::ofstream(dir.path() + "/Log") << "a file where the directory would go";
  Harness h;
  h.platform.current_dir = dir.path();
  app::FormShow(h.s);
  EXPECT_EQ(h.ui.error_boxes.size(), 0u);
  EXPECT_EQ(h.ui.info_boxes.size(), 1u);  // only the firmware-file box
}

TEST(FormShow, HidesTheChipAndDataTabs) {
  nxtest::TempDir dir;
  Harness h;
  h.platform.current_dir = dir.path();
  // Two tabs and the page index start from the opposite of what is expected, so a FormShow that
  // leaves them alone fails.
  h.s.Ctl.TabChipSet.TabVisible = true;
  h.s.Ctl.TabSheetFlash.TabVisible = true;
  h.s.Ctl.ViewPageIndex = 2;
  app::FormShow(h.s);
  EXPECT_FALSE(h.s.Ctl.TabChipSet.TabVisible);
  EXPECT_FALSE(h.s.Ctl.TabSheetFlash.TabVisible);
  EXPECT_FALSE(h.s.Ctl.TabSheetRdData.TabVisible);
  EXPECT_EQ(h.s.Ctl.ViewPageIndex, 0);
}

TEST(ResetSession, SetsTheStartValues) {
  Harness h;
  h.s.Chip.ChipFamily = 160;
  h.s.Chip.ChipCode = 7;
  h.s.DataLoaded = 1;
  h.s.ChipSelected = 1;
  h.s.Ch[1].CurCmd = session::kCmdProgramBlock;
  h.s.Ch[1].Busy = 1;
  h.s.Data.DataBuf.Set(12345, 0);
  session::ResetSession(h.s);

  EXPECT_EQ(h.s.Chip.ChipFamily, 0);
  EXPECT_EQ(h.s.Chip.ChipCode, 0);
  EXPECT_EQ(h.s.Chip.ChipSize, 2048u);
  EXPECT_EQ(h.s.Chip.PageSize, 8u);
  EXPECT_EQ(h.s.Chip.DevAddress, 0xA0);
  EXPECT_EQ(h.s.Chip.SpareByte, 32);
  EXPECT_EQ(h.s.SpareWord, 8192);
  EXPECT_EQ(h.s.DataLoaded, 0);
  EXPECT_EQ(h.s.ChipSelected, 0);
  for (int n = 0; n < session::kChannels; ++n) {
    EXPECT_EQ(h.s.Ch[n].CurCmd, 0xF0);
    EXPECT_EQ(h.s.Ch[n].Busy, 0);
    EXPECT_EQ(h.s.Ch[n].Connected, 0);
  }
  // Index 0 goes with port1 and GaugeBar1, index 1 with port2 and GaugeBar2.
  EXPECT_EQ(h.s.Ch[0].Comm, &h.port1);
  EXPECT_EQ(h.s.Ch[1].Comm, &h.port2);
  EXPECT_EQ(h.s.Ch[0].Gauge, &h.s.Ctl.GaugeBar1);
  EXPECT_EQ(h.s.Ch[1].Gauge, &h.s.Ctl.GaugeBar2);
}

TEST(ResetSession, FillsTheWholeDataBufferWithFF) {
  Harness h;
  session::ResetSession(h.s);
  auto all = h.s.Data.DataBuf.View(0, base::DataBuffer::kSize);
  // 0x8200001 bytes are 130 MB plus one, which leaves room beyond the largest catalogue chip of
  // 128 MB.
  ASSERT_EQ(all.size(), 0x8200001u);
  EXPECT_EQ(std::count(all.begin(), all.end(), 0xFF), static_cast<long>(all.size()));
}

TEST(ProgramEnd, ExitClosesOpenPortsThenTheWindow) {
  Harness h;
  session::ResetSession(h.s);
  std::string err;
  h.port1.Open("/dev/ttyUSB0", err);
  app::SpdBtnExitClick(h.s);
  EXPECT_FALSE(h.port1.IsOpen());
  EXPECT_EQ(h.port1.closes, 1);
  // port2 was never opened, so a close counted here would mean that closed ports are not skipped.
  EXPECT_EQ(h.port2.closes, 0);
  EXPECT_EQ(h.ui.close_requests, 1);
}

TEST(ProgramEnd, FormCloseClosesPortsStillOpen) {
  Harness h;
  std::string err;
  h.port2.Open("/dev/ttyUSB1", err);
  // No ResetSession ran in this test, so FormClose has to reach the ports without it.
  app::FormClose(h.s);
  EXPECT_FALSE(h.port2.IsOpen());
  EXPECT_EQ(h.port1.closes, 0);
}

}  // namespace
