// Loading data files from a script: a file that is not wholly read, or holds no data, ends
// the run with status 3 and the file, line and reason before any chip is touched; data
// beyond the chip are left out with a warning in the log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "data/record_text.h"

namespace {

using nxtest::Bytes;
using nxtest::Cli;
using nxtest::Holds;
using nxtest::Result;

// An Intel HEX file of `data` in 16-byte records, a linear address record before each 64 KB.
std::string IntelHex(const Bytes& data) {
  std::string text;
  for (size_t a = 0; a < data.size(); a += 16) {
    if (a % 0x10000 == 0) text += nxtest::HexLinear(static_cast<uint16_t>(a >> 16)) + "\r\n";
    const Bytes record(data.begin() + static_cast<long>(a),
                       data.begin() + static_cast<long>(std::min(a + 16, data.size())));
    text += nxtest::HexData(static_cast<uint16_t>(a), record) + "\r\n";
  }
  return text + ":00000001FF\r\n";
}

// The checksum of line `n` (from 1) made wrong.
std::string WithBadChecksum(std::string text, int n) {
  size_t at = 0;
  for (int i = 1; i < n; ++i) at = text.find('\n', at) + 1;
  const size_t last = text.find('\r', at) - 1;
  text[last] = text[last] == '0' ? '1' : '0';
  return text;
}

struct Refused {
  const char* name;
  std::string content;
  const char* message;
};

TEST_F(Cli, AFileNotWhollyReadIsRefusedBeforeAnyChipIsTouched) {
  auto sim = TwoUnits();
  ASSERT_EQ(sim->Ports().size(), 2u);
  const std::string srec = nxtest::SRecord('1', 2, 0, {1, 2}) + "\nS1050010AABB00\nS9030000FC\n";
  const std::string hex = IntelHex(Random(512 * 1024, 33));
  const std::string half = hex.substr(0, hex.find('\n', hex.size() / 2) + 1);
  const Refused cases[] = {
      {"badsum.hex", WithBadChecksum(IntelHex(Random(512 * 1024, 31)), 6),
       "文件\"badsum.hex\"第6行校验和错误，文件未加载！"},
      {"bad.s19", srec, "文件\"bad.s19\"第2行校验和错误，文件未加载！"},
      {"bad.txt", "@0\n01 02 0\nq\n", "文件\"bad.txt\"第2行有不成对的十六进制字符，文件未加载！"},
      {"empty.bin", "", "文件\"empty.bin\"中没有数据，文件未加载！"},
      {"end.hex", ":00000001FF\n", "文件\"end.hex\"中没有数据，文件未加载！"},
      {"half.hex", half, "文件\"half.hex\"没有结束记录，文件可能不完整，文件未加载！"},
      {"noq.txt", "@0\n01 02\n", "文件\"noq.txt\"没有结束记录，文件可能不完整，文件未加载！"},
      {"far.hex", nxtest::HexLinear(0x0100) + "\n" + nxtest::HexData(0, {1}) + "\n:00000001FF\n",
       "文件\"far."
       "hex\"中没有本芯片的数据（数据从地址0x1000000起，芯片尾地址0x07ffff），文件未加载！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.name, Bytes(c.content.begin(), c.content.end()));
    const Result r =
        Run(PortArgs(sim->Ports()) + QStringList{"chip", "W25x40xx", "load", c.name, "auto"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Holds(r.err, c.message)) << r.err;
    EXPECT_TRUE(Holds(r.out, c.message)) << "the log tells it too";
    EXPECT_FALSE(Holds(r.out, "启动自动编程")) << r.out;
    EXPECT_FALSE(Holds(r.out, "操作成功")) << r.out;
  }
}

TEST_F(Cli, AnSRecordFileWithoutItsEndRecordLoadsWithAWarning) {
  const std::string srec = nxtest::SRecord('1', 2, 0, {1, 2}) + "\n";
  WriteFile("open.s19", Bytes(srec.begin(), srec.end()));
  const Result r = Run({"set", "CheckBoxLog", "0", "chip", "W25x40xx", "load", "open.s19"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Holds(r.out, "警告：文件\"open.s19\"没有结束记录（S7/S8/S9），请确认文件是否完整！"))
      << r.out;
}

TEST_F(Cli, DataBeyondTheChipAreLeftOutWithAWarning) {
  auto sim = TwoUnits();
  ASSERT_EQ(sim->Ports().size(), 2u);
  WriteFile("big.bin", Random(1000, 32));
  const Result r = Run(PortArgs(sim->Ports()) + QStringList{"chip", "93xx66", "load", "big.bin"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      Holds(r.out, "警告：文件中有488字节数据超出芯片容量（从地址0x000200起），不会写入芯片！"))
      << r.out;
}

// A FIFO blocks an open until a writer comes, and its reads never end: every name the
// program opens is refused at once unless it is a regular file.
TEST_F(Cli, NamesThatAreNoRegularFileAreRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(Path("fifo.bin").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(Path("fifo.qrp").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("folder.hex"));
  const struct {
    QStringList steps;
    const char* name;
  } cases[] = {
      {{"chip", "W25x40xx", "load", "fifo.bin"}, "fifo.bin"},
      {{"project-load", "fifo.qrp"}, "fifo.qrp"},
      {{"chip", "W25x40xx", "load", "folder.hex"}, "folder.hex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(QStringList{"set", "CheckBoxLog", "0"} + c.steps, 20000);
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(Holds(r.err, std::string(c.name) + ": 不是普通文件")) << r.err;
  }
}

// Files read at every start: the firmware image and the settings file.
TEST_F(Cli, AFifoInPlaceOfAFileReadAtTheStartDoesNotStopIt) {
  std::filesystem::create_directories(Path("config/VarnixNX"));
  for (const char* name : {"VRxNXPlus.VFR", "config/VarnixNX/nxprog.conf"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(mkfifo(Path(name).c_str(), 0600), 0);
    const Result r = Run({"set", "CheckBoxLog", "0", "chip", "W25x40xx"}, 20000);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Holds(r.err, std::string(name) + ": 不是普通文件")) << r.err;
    EXPECT_TRUE(Holds(r.out, "Chip \"W25x40xx\" is selectd.")) << r.out;
    std::filesystem::remove(Path(name));
  }
}

}  // namespace
