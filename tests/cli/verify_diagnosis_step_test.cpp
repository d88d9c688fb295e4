// A failed verify on a script's run: the chip is read back, the cause goes on the channel's
// line and on standard output as one line per channel, and the run ends as a bad chip's.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "base/text_format.h"
#include "cli_rig.h"
#include "session/channel_state.h"

namespace {

using namespace nx;
using Bytes = std::vector<uint8_t>;
using nxtest::CliRig;

constexpr uint32_t k64K = 64 * 1024;

Bytes Image() {
  std::mt19937 gen(41);
  Bytes b(k64K);
  for (auto& x : b) x = static_cast<uint8_t>(gen() % 0xFF);  // no 0xFF: an erased block shows
  return b;
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct Case {
  const char* name;
  sim::ChipFault fault;
  const char* line;   // on standard output
  const char* cause;  // the channel's line
  const char* panel;  // the channel's panel and its row
};

class VerifyDiagnosisStep : public ::testing::TestWithParam<Case> {};

TEST_P(VerifyDiagnosisStep, NamesTheCauseOfEachChannel) {
  const Case& c = GetParam();
  CliRig rig;
  const Bytes image = Image();
  std::ofstream(rig.Path("img.bin"), std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), k64K);
  rig.unit2.faults.chip_fault = c.fault;
  EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "auto"}), cli::kExitChip)
      << rig.Err();
  const std::string out = rig.Out();
  EXPECT_TRUE(Holds(out, c.line)) << out;
  EXPECT_TRUE(Holds(out, std::string(" C2: ") + c.cause)) << out;
  EXPECT_FALSE(Holds(out, "verify-diagnosis channel=1")) << out;
  EXPECT_TRUE(Holds(rig.Err(), std::string("auto: channel 2 failed: ") + c.cause)) << rig.Err();
  // The read-back left the buffer as it was.
  EXPECT_TRUE(std::equal(image.begin(), image.end(), rig.s.Data.DataBuf.View(0, k64K).begin()));
  EXPECT_EQ(rig.s.Ch[1].Last.Failure, c.panel);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, VerifyDiagnosisStep,
    ::testing::Values(
        Case{"StuckBit", sim::ChipFault::StuckBit,
             "verify-diagnosis channel=2 cause=not-programmed differing=1 bits-cleared=0 "
             "bits-set=1 blocks-erased=0 protection=0x00 first=0x00008000+1\n",
             "原因：有位应为0却为1", "未写入：有位应为0却为1，首个不同地址 0x00008000"},
        Case{"Unerased", sim::ChipFault::Unerased,
             "verify-diagnosis channel=2 cause=not-erased differing=1 bits-cleared=1 bits-set=0 "
             "blocks-erased=0 protection=0x00 first=0x00008000+1\n",
             "原因：有位应为1却为0", "未擦除：有位应为1却为0，首个不同地址 0x00008000"},
        Case{"BlocksLeftErased", sim::ChipFault::BlocksLeftErased,
             "verify-diagnosis channel=2 cause=blocks-erased differing=4096 ",
             "原因：1 个块整块为 0xFF", "1 个块整块为 0xFF，未写入，首个不同地址 0x00001000"},
        Case{"Mixed", sim::ChipFault::Mixed,
             "verify-diagnosis channel=2 cause=mixed differing=1 bits-cleared=1 bits-set=1 ",
             "原因：数据位两个方向都不同",
             "数据错误：数据位两个方向都不同，首个不同地址 0x00008000"}),
    [](const auto& p) { return std::string(p.param.name); });

// Channel 1 reads a SPI flash's status register first: blocks left erased under block
// protection are named as the protection.
TEST(VerifyDiagnosisStepStatus, ChannelOneNamesTheBlockProtectionItReads) {
  struct Case {
    uint8_t status;
    const char* line;
    const char* cause;
  };
  const Case cases[] = {
      {0x0C, "verify-diagnosis channel=1 cause=protected differing=4096 ",
       " C1: 原因：状态寄存器 0x0c 的块保护位 BP1 BP0 已置位"},
      {0x02, "verify-diagnosis channel=1 cause=blocks-erased differing=4096 ",
       " C1: 原因：1 个块整块为 0xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    CliRig rig;
    const Bytes image = Image();
    std::ofstream(rig.Path("img.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), k64K);
    rig.unit1.options.status = c.status;
    rig.unit1.faults.chip_fault = sim::ChipFault::BlocksLeftErased;
    EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "auto"}), cli::kExitChip)
        << rig.Err();
    EXPECT_TRUE(Holds(rig.Out(), c.line)) << rig.Out();
    EXPECT_TRUE(Holds(rig.Out(), c.cause)) << rig.Out();
    EXPECT_TRUE(Holds(rig.Out(), base::Format("Statu Reg=0x%02x", c.status))) << rig.Out();
  }
}

// A read-back the unit stops answering ends the verify as the chip's failure it was, without
// a cause, and leaves the channel free.
TEST(VerifyDiagnosisStepCut, AReadBackCutShortEndsTheVerifyWithoutACause) {
  const Bytes image = Image();
  auto arrange = [&image](CliRig& rig) {
    std::ofstream(rig.Path("img.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), k64K);
    rig.unit2.faults.chip_fault = sim::ChipFault::Mixed;
  };
  int verify_reply = 0;  // the failed verify's reply, the last before the read-back's
  {
    CliRig rig;
    arrange(rig);
    rig.on_event = [&](int) {
      if (rig.s.Ch[1].CurCmd == session::kCmdVerify) verify_reply = rig.unit2.RepliesSent();
    };
    ASSERT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "auto"}), cli::kExitChip);
  }
  CliRig rig;
  arrange(rig);
  rig.unit2.faults.silent_from = verify_reply + 1;
  EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "auto"}), cli::kExitChip)
      << rig.Err();
  const std::string out = rig.Out();
  EXPECT_TRUE(Holds(out, " C2: 比较失败：芯片未能读完，没有比较结果！")) << out;
  EXPECT_FALSE(Holds(out, "verify-diagnosis")) << out;
  EXPECT_FALSE(Holds(out, " C2: 原因：")) << out;
  EXPECT_EQ(rig.s.Ch[1].Busy, 0);
  EXPECT_LT(rig.s.Cmp.Channel, 0);
  EXPECT_EQ(rig.s.Ch[1].Last.Failure, "芯片校验和不正确！");
}

// Off, a failed verify ends as before: the device's words, no read-back.
TEST(VerifyDiagnosisStepOff, WithoutTheReadBackTheVerifyEndsAtOnce) {
  CliRig rig;
  const Bytes image = Image();
  std::ofstream(rig.Path("img.bin"), std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), k64K);
  rig.unit2.faults.chip_fault = sim::ChipFault::Mixed;
  EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "set", "ChkBoxRdBack", "0",
                     "auto"}),
            cli::kExitChip);
  EXPECT_FALSE(Holds(rig.Out(), "verify-diagnosis")) << rig.Out();
  EXPECT_FALSE(Holds(rig.Out(), "读回")) << rig.Out();
  EXPECT_TRUE(Holds(rig.Err(), "auto: channel 2 failed: 芯片校验和不正确！")) << rig.Err();
}

// Channel 1 takes a large flash back on its raw stream.
TEST(VerifyDiagnosisStepRaw, ChannelOneReadsALargeFlashBackOnItsStream) {
  CliRig rig;
  Bytes image(1024 * 1024);
  std::mt19937 gen(5);
  for (auto& x : image) x = static_cast<uint8_t>(gen() % 0xFF);
  std::ofstream(rig.Path("img.bin"), std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  rig.unit1.faults.chip_fault = sim::ChipFault::Unerased;
  EXPECT_EQ(rig.Run({"chip", "W25x80xx", "load", rig.Path("img.bin"), "auto"}), cli::kExitChip)
      << rig.Err();
  EXPECT_TRUE(Holds(rig.Out(), "verify-diagnosis channel=1 cause=not-erased differing=1 "))
      << rig.Out();
}

}  // namespace
