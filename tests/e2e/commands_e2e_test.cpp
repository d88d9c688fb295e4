// Program and Verify through the toolbar on two nxsim units over real serial ports.
#include <gtest/gtest.h>

#include <QToolButton>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "running_shell.h"
#include "sim_process.h"
#include "support/chains.h"
#include "support/temp_dir.h"
#include "until.h"

namespace {

// Program and Verify run one after the other in the same shell, and each is judged by the success
// lines it adds to the log.
TEST(CommandsEndToEnd, ProgramOnBothChannelsThenVerify) {
  nxtest::SimProcess sim({"--units", "2"});
  ASSERT_EQ(sim.Ports().size(), 2u);
  nxtest::RunningShell rs(sim.Ports());
  auto& w = rs.shell->MainWindow();
  auto& s = rs.s();
  // A command starts only on channels that are connected, so clicking earlier could leave one out
  // and the wait for its success line would time out.
  ASSERT_TRUE(nxtest::Until([&] { return s.Ch[0].Connected && s.Ch[1].Connected; }, 5000));

  constexpr uint32_t kSize = 64 * 1024;
  nxtest::ChooseChip(s, "W25x05xx");
  nxtest::LoadPattern(s, kSize, 21);
  auto* prog = w.findChild<QToolButton*>("SpdBtnProg");
  ASSERT_NE(prog, nullptr);
  prog->click();
  ASSERT_TRUE(nxtest::Until(
      [&] { return rs.CountLines("C1: 操作成功！") == 1 && rs.CountLines("C2: 操作成功！") == 1; },
      15000));
  EXPECT_EQ(rs.CountLines("操作失败！"), 0);

  w.findChild<QToolButton*>("SpdBtnVerify")->click();
  // The counts cover the whole log: Program's line for each channel is still there, so Verify's
  // success makes it two.
  ASSERT_TRUE(nxtest::Until(
      [&] { return rs.CountLines("C1: 操作成功！") == 2 && rs.CountLines("C2: 操作成功！") == 2; },
      15000));
  // Exactly one over both commands, so Program itself must not have logged this line.
  EXPECT_EQ(rs.CountLines("芯片1 ：执行数据校验......"), 1);
  EXPECT_EQ(rs.CountLines("芯片2 ：执行数据校验......"), 1);
  EXPECT_EQ(rs.CountLines("操作失败！"), 0);
}

// A whole AT45DB16E read back: every page's 512 data bytes and 16 spare bytes land where
// the buffer keeps them, the spare area untouched by anything else.
TEST(CommandsEndToEnd, ReadingAWholeDataFlashKeepsMainAndSpareAreas) {
  constexpr size_t kMain = 4096 * 512;
  constexpr size_t kSpare = 4096 * 16;
  nxtest::TempDir files;
  std::vector<uint8_t> main_bytes(kMain), spare_bytes(kSpare);
  // The page number i >> 9 keeps neighbouring pages apart: 512 * 7 = 3584 is a multiple of 256, so
  // without it every page would hold the same bytes. Page 0 starts with 0, page 1 with 1.
  for (size_t i = 0; i < kMain; ++i) main_bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  for (size_t i = 0; i < kSpare; ++i) spare_bytes[i] = static_cast<uint8_t>(0x5A ^ (i * 13));
  const std::string main_file = files.path() + "/main.bin";
  const std::string spare_file = files.path() + "/spare.bin";
  {
    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before the simulator is told to load it.
    std::ofstream(main_file, std::ios::binary)
        .write(reinterpret_cast<const char*>(main_bytes.data()), kMain);
    std::ofstream(spare_file, std::ios::binary)
        .write(reinterpret_cast<const char*>(spare_bytes.data()), kSpare);
  }
  nxtest::SimProcess sim({"--load", QString::fromStdString(main_file), "--load-spare",
                          QString::fromStdString(spare_file)});
  ASSERT_TRUE(sim.ok());
  nxtest::RunningShell rs(sim.Ports());
  auto& s = rs.s();
  ASSERT_TRUE(nxtest::Until([&] { return s.Ch[0].Connected == 1; }, 5000));
  nxtest::ChooseChip(s, "AT45DB16E");
  rs.shell->MainWindow().findChild<QToolButton*>("SpeedButtonRD")->click();
  ASSERT_TRUE(nxtest::Until([&] { return rs.CountLines("C1: 操作成功！") == 1; }, 30000));
  const auto main_read = s.Data.DataBuf.View(0, kMain);
  EXPECT_TRUE(std::equal(main_read.begin(), main_read.end(), main_bytes.begin()));
  // 0x200000 is 4096 * 512, so the spare area begins right behind the last main byte, 16 bytes a
  // page.
  const auto spare_read = s.Data.DataBuf.View(0x200000, kSpare);
  EXPECT_TRUE(std::equal(spare_read.begin(), spare_read.end(), spare_bytes.begin()));
}

}  // namespace
