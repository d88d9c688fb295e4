// Projects from a script: a damaged project is refused with the reason and status 3 before
// any chip is touched, and a project comes back with its chip as large as it is.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "cli_process.h"

namespace {

using nxtest::Bytes;
using nxtest::Cli;
using nxtest::Holds;
using nxtest::Result;

constexpr size_t kEndFiller = 1024;

TEST_F(Cli, ADamagedProjectIsRefusedBeforeAnyChipIsTouched) {
  WriteFile("image.bin", Random(64 * 1024, 41));
  const QStringList quiet{"set", "CheckBoxLog", "0"};
  ASSERT_EQ(
      Run(quiet + QStringList{"chip", "24xx512", "load", "image.bin", "project-save", "good.qrp"})
          .status,
      0);
  const Bytes good = File("good.qrp");
  // The fields from the 16-bit sum on, behind the header, the signature, the filler and the
  // two names ("24xx512", "image.bin"); the data (64 KiB) before the end filler.
  const size_t sums = 2 + 16 + 6 + (3 + 7) + (3 + 9);
  const size_t size = sums + 40;
  const size_t data = good.size() - kEndFiller - 64 * 1024;
  struct Case {
    const char* what;
    size_t at;
    uint8_t flip;
    const char* why;
  };
  const Case cases[] = {
      {"size 0", size + 2, 0x01, "工程文件已损坏（芯片容量为0），文件未加载！"},
      {"size beyond the chip", size + 2, 0x02, "芯片容量196608字节大于芯片的65536字节"},
      {"end beyond the chip", size - 2, 0x01, "芯片范围0x000000..0x01ffff超出芯片的65536字节"},
      {"a data byte", data + 1000, 0x10, "数据与文件中的校验和不符"},
      {"a key", data - 1, 0x04, "数据与文件中的校验和不符"},
      {"the check value", sums + 3, 0x80, "数据与文件中的校验和不符"},
  };
  auto sim = TwoUnits();
  ASSERT_EQ(sim->Ports().size(), 2u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    bad.at(c.at) ^= c.flip;
    WriteFile("bad.qrp", bad);
    const Result r =
        Run(PortArgs(sim->Ports()) + quiet + QStringList{"project-load", "bad.qrp", "auto"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Holds(r.err, c.why)) << r.err;
    EXPECT_TRUE(Holds(r.out, c.why)) << "the log tells it too";
    EXPECT_FALSE(Holds(r.out, "操作成功")) << r.out;
  }
  const Result r =
      Run(PortArgs(sim->Ports()) + quiet + QStringList{"project-load", "good.qrp", "auto"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Holds(r.out, "C2: 操作成功！")) << r.out;
}

TEST_F(Cli, AProjectTrimmedToItsDataShowsTheChipsOwnSize) {
  WriteFile("half.bin", Random(512 * 1024, 42));
  const QStringList quiet{"set", "CheckBoxLog", "0"};
  const Result saved =
      Run(quiet + QStringList{"chip", "W25x128xx", "load", "half.bin", "project-save", "w.qrp"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  const Result r = Run(quiet + QStringList{"project-load", "w.qrp"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Holds(r.out, "Chip Main Flash is 16384KB/16MB.")) << r.out;
  EXPECT_FALSE(Holds(r.out, "Chip Main Flash is 524288B/512KB.")) << r.out;
  EXPECT_TRUE(Holds(r.out, "Actual Data Size in Byte  = 524288 B.")) << r.out;
}

}  // namespace
