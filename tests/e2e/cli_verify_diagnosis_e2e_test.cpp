// nxcli against nxsim units told to program wrongly: each failed verify is read back and
// named on standard output in a line a script parses, and the run ends as a bad chip's (1).
#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "cli_process.h"

namespace {

using nxtest::Cli;
using nxtest::Holds;
using nxtest::Result;

TEST_F(Cli, AFailedVerifyIsReadBackAndItsCauseNamedPerChannel) {
  struct Case {
    const char* fault;
    const char* cause;  // the keyword on the diagnosis line
    const char* words;  // the reason on standard error
    QStringList extra;  // more of nxsim's options
  };
  const Case cases[] = {
      {"stuck-bit", "not-programmed", "原因：有位应为0却为1"},
      {"unerased", "not-erased", "原因：有位应为1却为0"},
      {"blocks-erased", "blocks-erased", "原因：1 个块整块为 0xFF"},
      {"mixed", "mixed", "原因：数据位两个方向都不同"},
      // Channel 1 reads the status register first: the blocks left erased are protected.
      {"blocks-erased",
       "protected",
       "原因：状态寄存器 0x0c 的块保护位 BP1 BP0 已置位",
       {"--status-register", "0x0C"}},
  };
  WriteFile("image.bin", Random(64 * 1024, 31));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    auto sim = TwoUnits(QStringList{"--fault-unit", "1", "--chip-fault", c.fault} + c.extra);
    ASSERT_EQ(sim->Ports().size(), 2u);
    const Result r =
        Run(PortArgs(sim->Ports()) + QStringList{"chip", "W25x05xx", "load", "image.bin", "auto"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Holds(r.out, std::string("\nverify-diagnosis channel=1 cause=") + c.cause + " "))
        << r.out;
    EXPECT_FALSE(Holds(r.out, "verify-diagnosis channel=2")) << r.out;
    EXPECT_TRUE(Holds(r.out, " C1: " + std::string(c.words))) << r.out;
    EXPECT_TRUE(Holds(r.err, "nxcli: auto: channel 1 failed: " + std::string(c.words))) << r.err;
  }
}

}  // namespace
