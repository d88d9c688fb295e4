// nxcli's compare step: the summary and the differing addresses on standard output, and
// an exit status that says "same" only when the whole chip was read and matched.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "cli_rig.h"

namespace {

using namespace nx;
using Bytes = std::vector<uint8_t>;
using nxtest::CliRig;

constexpr uint32_t k64K = 64 * 1024;

// The fixed seed makes each call return the same 64 KB, so the file, the unit's memory and the
// expected bytes agree and a failing run can be repeated.
Bytes Image() {
  std::mt19937 gen(7);
  Bytes b(k64K);
  for (auto& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// `out` holds fragments to look for rather than whole lines, because the log puts a time in front
// of its text.
struct CompareCase {
  const char* name;
  friend void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }
  int channel;                    // as typed
  std::vector<uint32_t> flipped;  // bytes of the unit's chip that differ from the image
  bool silent;                    // the unit stops answering after the first blocks
  int status;
  std::vector<std::string> out;  // on standard output
};

class CompareStep : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareStep, PrintsTheDifferencesAndEndsWithItsStatus) {
  const auto& c = GetParam();
  CliRig rig;
  const Bytes image = Image();
  std::ofstream(rig.Path("img.bin"), std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), k64K);
  // The command line counts channels from 1 and the rig from 0: typed channel 2 is `unit(1)`.
  auto& unit = rig.unit(c.channel - 1);
  unit.Memory().assign(image.begin(), image.end());
  // XOR with 0xFF inverts all eight bits, so the byte is sure to differ whatever the image holds
  // there.
  for (uint32_t a : c.flipped) unit.Memory()[a] ^= 0xFF;
  if (c.silent) unit.faults.silent_from = 5;

  const int status = rig.Run(
      {"chip", "W25x05xx", "load", rig.Path("img.bin"), "compare", std::to_string(c.channel)});
  EXPECT_EQ(status, c.status) << rig.Err();
  const std::string out = rig.Out();
  for (const auto& line : c.out) EXPECT_TRUE(Holds(out, line)) << line << "\n" << out;
  // The word for "same" is expected just when nothing was flipped and the unit kept answering. The
  // summary of differences uses another word, so it does not match here.
  EXPECT_EQ(Holds(out, "相同"), c.flipped.empty() && !c.silent) << out;
  // The buffer kept the file: a compare never loads the chip into it.
  EXPECT_EQ(rig.s.Data.DataBuf.At(c.flipped.empty() ? 0 : c.flipped[0]),
            image[c.flipped.empty() ? 0 : c.flipped[0]]);
}

// 0xFFFF is the last byte of the 64 KB, so a compare that stopped early would count 2 differences,
// not 3. In the last case a byte differs and the unit also falls silent: the station status is
// expected, since the chip was not read to its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareStep,
    ::testing::Values(
        CompareCase{"Same", 1, {}, false, cli::kExitOk, {" C1: 比较完成：芯片与缓冲区数据相同"}},
        CompareCase{"SameOnChannel2", 2, {}, false, cli::kExitOk, {" C2: 比较完成"}},
        CompareCase{"ThreeBytesDiffer",
                    2,
                    {0x10, 0x1000, 0xFFFF},
                    false,
                    cli::kExitChip,
                    {" C2: 比较完成：芯片与缓冲区有 3 个字节不同", "0x00000010 chip ",
                     "0x00001000 chip ", "0x0000ffff chip "}},
        CompareCase{"SilentUnit", 1, {}, true, cli::kExitStation, {" C1: 比较失败"}},
        CompareCase{
            "SilentAfterADifference", 1, {0x20}, true, cli::kExitStation, {" C1: 比较失败"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CompareStepWords, NameTheBytesAndTheReason) {
  CliRig rig;
  const Bytes image = Image();
  std::ofstream(rig.Path("img.bin"), std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), k64K);
  rig.unit1.Memory().assign(image.begin(), image.end());
  rig.unit1.Memory()[0x30] ^= 1;
  EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "compare"}), cli::kExitChip);
  char line[64];
  // The newlines at both ends pin the whole line, the chip's byte before the buffer's. The byte at
  // 0x30 was XORed with 1, so the two values differ in the lowest bit.
  std::snprintf(line, sizeof line, "\n0x00000030 chip 0x%02x buffer 0x%02x\n", image[0x30] ^ 1,
                image[0x30]);
  EXPECT_TRUE(Holds(rig.Out(), line)) << rig.Out();
  EXPECT_TRUE(
      Holds(rig.Err(), "nxcli: compare: channel 1: the chip differs from the buffer in 1 bytes\n"))
      << rig.Err();
}

TEST(CompareStepWords, ASilentUnitIsAFailedChannel) {
  CliRig rig;
  const Bytes image = Image();
  std::ofstream(rig.Path("img.bin"), std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), k64K);
  rig.unit2.Memory().assign(image.begin(), image.end());
  rig.unit2.faults.silent_from = 3;
  EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "compare", "2"}),
            cli::kExitStation);
  EXPECT_TRUE(Holds(rig.Err(), "nxcli: compare: channel 2 failed: ")) << rig.Err();
}

}  // namespace
