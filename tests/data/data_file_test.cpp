#include "data/data_file.h"

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/commands_texts.h"
#include "base/text_format.h"
#include "data_fixture.h"
#include "link/codec.h"
#include "record_text.h"

using namespace nx;
using nxtest::HexData;

namespace {

class FileLoad : public nxtest::DataTest {
 protected:
  // Runs the load command on a file written with `content`.
  void Load(const std::string& name, const std::string& content) {
    path = WriteFile(name, content);
    // The open dialog is answered from next_file; tests that reset it instead get a cancelled
    // dialog.
    h.ui.next_file = path;
    data::FileOpenBtnClick(s);
  }
  std::string path;
};

TEST_F(FileLoad, OpenDialogOffersTheFiltersWithTheLastOneChosen) {
  h.ui.next_file.reset();
  data::FileOpenBtnClick(s);
  ASSERT_EQ(h.ui.filters.size(), 1u);
  EXPECT_EQ(h.ui.filters[0].Filter,
            "All Files (*.*)|*.*|All Binary Files (*.Bin)|*.Bin|All Intel Hex Files (*.Hex)|*.Hex|"
            "All Motorola Hex Files(*.S19,*.Sxx)|*.S19;*.Sx|"
            "All Hex/Binary Files (*.Hex,*.S1*,*.Bin)|*.Hex;*.S1*;*.Bin");
  // FilterIndex counts from 1, and the string above holds five pairs of name and pattern, so 5
  // chooses the last.
  EXPECT_EQ(h.ui.filters[0].FilterIndex, 5);
}

TEST_F(FileLoad, CancelChangesNothing) {
  UseChip(0, 0x10000);
  // A byte other than the erased 0xFF shows that cancelling does not clear the buffer, as a load
  // does.
  s.Data.DataBuf.Set(5, 0x12);
  h.ui.next_file.reset();
  data::FileOpenBtnClick(s);
  EXPECT_EQ(s.Data.DataBuf.At(5), 0x12);
  EXPECT_EQ(s.DataLoaded, 0);
  EXPECT_TRUE(s.Log.Lines().empty());
}

// The whole sequence for a small binary file on a 64 KiB SPI NOR flash, trimming on.
TEST_F(FileLoad, BinaryFileLogsTheSummaryInOrder) {
  UseChip(5, 0x10000);
  s.Data.DataBuf.Set(0x8000, 0);  // an earlier load's byte must be gone
  Load("image.bin", std::string(100, '\x01'));

  EXPECT_EQ(s.DataLoaded, 1);
  EXPECT_EQ(s.Ctl.ProductEditX.Text, path);
  EXPECT_EQ(s.Data.DataFileName, "image.bin");
  EXPECT_EQ(s.Data.DataBuf.At(0x8000), 0xFF);
  const std::string crc =
      base::Format("%.4x", base::FrameCheck16(s.Data.DataBuf.View(0, 0x1000), 0, 0xFFF));
  // The file's sum is 100 * 0x01 = 0x64. The chip's sum covers the trimmed 4096 bytes: 100 * 0x01
  // + 3996 * 0xFF = 1019080 = 0xF8CC8, whose low 16 bits appear again in the ACC/CRC line. The
  // chip's end address is logged before trimming, so it still reads 0xFFFF.
  const std::vector<std::string> expected = {
      "> 14:05:09 Load object file : " + path,
      " ",
      "> 14:05:09 目标文件首地址 = 0x000000.",
      "> 14:05:09 目标文件尾地址 = 0x000063.",
      "> 14:05:09 File ACC CheckSum  = 0x00000064.",
      " ",
      "> 14:05:09 目标芯片首地址 = 0x000000.",
      "> 14:05:09 目标芯片尾地址 = 0x00ffff.",
      "",
      "> 14:05:09 Actual Data Start Address = 0x000000.",
      "> 14:05:09 Actual Data End Address   = 0x000fff.",
      "> 14:05:09 Actual Data Size in Byte  = 4096 B.",
      "",
      "> 14:05:09 Chip ACC32 CheckSum  = 0x000f8cc8.",
      "> 14:05:09 Chip ACC/CRC CheckSum  = 0x8cc8/0x" + std::string(crc) + ".",
      "",
  };
  EXPECT_EQ(s.Log.Lines(), expected);
  EXPECT_EQ(s.Data.FileDataLen, 100u);
  EXPECT_EQ(s.Chip.ChipSize, 0x1000u);
  EXPECT_EQ(s.Chip.ChipSizeKB, 4u);
  EXPECT_FALSE(s.Ctl.TabSheetFlash.TabVisible);  // no grid for SPI NOR flash
  EXPECT_FALSE(h.ui.busy);
}

TEST_F(FileLoad, BinaryFileSizesAgainstTheChip) {
  struct Case {
    size_t size;
    uint32_t end, len, sum;
  };
  // Each byte is 1, so the sum equals the number of bytes read: of the 0x1800 bytes in the last
  // case, 0x1000.
  const Case cases[] = {
      {100, 99, 100, 100},              // shorter: the rest stays erased
      {0x1000, 0xFFF, 0x1000, 0x1000},  // exactly the chip
      {0x1800, 0xFFF, 0x1000, 0x1000},  // longer: only the chip's size is read
  };
  for (const auto& c : cases) {
    UseChip(0xA0, 0x1000);
    Load("f.bin", std::string(c.size, '\x01'));
    EXPECT_EQ(s.Data.FileStartAdr, 0u) << c.size;
    EXPECT_EQ(s.Data.FileEndAdr, c.end) << c.size;
    EXPECT_EQ(s.Data.FileDataLen, c.len) << c.size;
    EXPECT_EQ(s.Data.FileAccSum, c.sum) << c.size;
    EXPECT_EQ(s.Data.DataBuf.At(c.len), 0xFF) << c.size;
  }
}

TEST_F(FileLoad, ExtensionChoosesTheLoader) {
  const std::string hex = HexData(0x10, {0xAB}) + "\n:00000001FF\n";
  const std::string srec = nxtest::SRecord('1', 2, 0x10, {0xAB}) + "\nS9030000FC\n";
  struct Case {
    std::string name, content;
    uint8_t at0x10;
    uint32_t start;
  };
  const Case cases[] = {
      {"a.hex", hex, 0xAB, 0x10},
      {"a.HeX", hex, 0xAB, 0x10},
      {"a.s19", srec, 0xAB, 0x10},
      {"a.S28", srec, 0xAB, 0x10},
      {"a.s37", srec, 0xAB, 0x10},
      {"a.srec", srec, 0xAB, 0x10},
      {"a.txt", "@10\nAB\nq\n", 0xAB, 0x10},
      {"a.bin", hex, static_cast<uint8_t>(hex[0x10]), 0},
      {"a.hex.bin", hex, static_cast<uint8_t>(hex[0x10]), 0},
      {"noext", hex, static_cast<uint8_t>(hex[0x10]), 0},
  };
  for (const auto& c : cases) {
    UseChip(0xA0, 0x10000);
    Load(c.name, c.content);
    EXPECT_EQ(s.Data.DataBuf.At(0x10), c.at0x10) << c.name;
    EXPECT_EQ(s.Data.FileStartAdr, c.start) << c.name;
  }
  EXPECT_EQ(data::UpperExtension("/a.b/c"), "");
  EXPECT_EQ(data::UpperExtension("x/y.Hex"), ".HEX");
}

// A file that is not wholly read, or holds no data, is not loaded: the box and the log name
// the file, the line and why, and nothing may be programmed from the buffer.
TEST_F(FileLoad, FileNotWhollyReadIsRefusedWithItsLineAndWhy) {
  const std::string hex_end = ":00000001FF\n";
  const std::string good = HexData(0x10, {1}) + "\n";
  struct Case {
    std::string name, content, why;
  };
  // In the first case the third line adds up to 0x03 + 0x10 + 0x01 + 0x02 + 0x03 = 0x19, which
  // needs the checksum 0xE7, not 00. The type 07 record has a correct checksum (0x07 + 0xF9 =
  // 0x100), so its type alone refuses it. In the last case 01 still fits at 0x8200000, the
  // buffer's last index, and 02 does not.
  const Case cases[] = {
      {"bad.hex", good + good + ":0300100001020300\n" + hex_end, "第3行校验和错误"},
      {"bad.hex", good + "junk\n" + hex_end, "第2行不是以\":\"开头的记录"},
      {"bad.hex", good + ":00000007F9\n", "第2行记录类型不正确"},
      {"bad.hex", ":020000040001\n", "第1行记录不完整"},
      {"bad.hex", ":0100100Z01EE\n", "第1行含有非十六进制字符"},
      {"bad.hex", nxtest::HexRecord(0x04, 0x0010, {0, 1}) + "\n", "第1行扩展地址记录的地址域不为0"},
      {"bad.s19", nxtest::SRecord('1', 2, 0, {1}) + "\nS1050010AABB00\n", "第2行校验和错误"},
      {"bad.txt", "@0\n01 0\n", "第2行有不成对的十六进制字符"},
      {"bad.txt", "@0\n" + std::string(300, '1') + "\n", "第2行超过255个字符"},
      {"bad.txt", "@8200000\n01 02\n", "第2行地址超出数据缓冲区"},
  };
  for (const auto& c : cases) {
    UseChip(0xA0, 0x10000);
    const size_t from = s.Log.Lines().size();
    h.ui.error_boxes.clear();
    Load(c.name, c.content);
    const std::string message = "文件\"" + path + "\"" + c.why + "，文件未加载！";
    ASSERT_EQ(h.ui.error_boxes.size(), 1u) << c.content;
    EXPECT_EQ(h.ui.error_boxes[0], message);
    EXPECT_EQ(LogFrom(from), (std::vector<std::string>{"> 14:05:09 Load object file : " + path,
                                                       "> 14:05:09 " + message}));
    EXPECT_EQ(s.DataLoaded, 0) << c.content;
  }
}

TEST_F(FileLoad, FileWithoutDataIsRefused) {
  // Addresses and end marks are not data. The fourth case has a data record of length zero, and
  // the last one sets an address and ends without a byte.
  const std::string cases[][2] = {
      {"e.bin", ""},
      {"e.hex", ""},
      {"e.hex", ":00000001FF\r\n"},
      {"e.hex", HexData(0x10, {}) + "\n:00000001FF\n"},
      {"e.s19", "S9030000FC\n"},
      {"e.txt", "@1000\nq\n"},
  };
  for (const auto& [name, content] : cases) {
    UseChip(0xA0, 0x100);
    h.ui.error_boxes.clear();
    Load(name, content);
    ASSERT_EQ(h.ui.error_boxes.size(), 1u) << name << " " << content;
    EXPECT_EQ(h.ui.error_boxes[0], "文件\"" + path + "\"中没有数据，文件未加载！");
    EXPECT_EQ(s.DataLoaded, 0) << name << " " << content;
    EXPECT_EQ(s.Log.Lines().back(), "> 14:05:09 " + h.ui.error_boxes[0]);
  }
}

// A file cut at a record boundary reads as a good one up to where it stops: Intel HEX and
// TI-TXT must end with their end record; S-records, which often go without, load with a
// warning. A file whose data all lie beyond the chip holds nothing to program.
TEST_F(FileLoad, FileWithoutItsEndOrWithNothingForTheChipIsRefused) {
  const std::string data = HexData(0x10, {1, 2}) + "\n";
  struct Case {
    std::string name, content, why;
  };
  const Case cases[] = {
      {"cut.hex", data, "没有结束记录，文件可能不完整"},
      {"cut.hex", data + ":00000001F\n", "第2行记录不完整"},
      {"cut.txt", "@10\n01 02\n", "没有结束记录，文件可能不完整"},
      {"far.hex", HexData(0x200, {1}) + "\n:00000001FF\n",
       "中没有本芯片的数据（数据从地址0x000200起，芯片尾地址0x0001ff）"},
      {"far.s19", nxtest::SRecord('1', 2, 0x300, {1}) + "\nS9030000FC\n",
       "中没有本芯片的数据（数据从地址0x000300起，芯片尾地址0x0001ff）"},
      {"far.txt", "@1000\n01\nq\n",
       "中没有本芯片的数据（数据从地址0x001000起，芯片尾地址0x0001ff）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.content);
    UseChip(0xA0, 0x200);
    h.ui.error_boxes.clear();
    Load(c.name, c.content);
    ASSERT_EQ(h.ui.error_boxes.size(), 1u);
    EXPECT_EQ(h.ui.error_boxes[0], "文件\"" + path + "\"" + c.why + "，文件未加载！");
    EXPECT_EQ(s.Log.Lines().back(), "> 14:05:09 " + h.ui.error_boxes[0]);
    EXPECT_EQ(s.DataLoaded, 0);
  }
}

TEST_F(FileLoad, FilesWithTheirEndRecordLoadAndSRecordsWithoutOneWithAWarning) {
  const std::string data = HexData(0x10, {1, 2}) + "\n";
  const std::string srec = nxtest::SRecord('1', 2, 0x10, {1, 2}) + "\n";
  const std::string no_end_warning =
      "警告：文件\"%s\"没有结束记录（S7/S8/S9），请确认文件是否完整！";
  struct Case {
    std::string name, content;
    bool warned;
  };
  const Case cases[] = {
      {"a.hex", data + ":00000001FF\n", false},
      {"a.hex", data + ":00000001ff\n", false},              // the end record in lower case
      {"a.hex", data + ":00000001FF\n" + ":0000\n", false},  // nothing after it is read
      {"a.txt", "@10\n01 02\n  q\n", false},
      {"a.s19", srec + "S9030000FC\n", false},
      {"a.s28", srec + "S804000000FB\n", false},
      {"a.s19", srec, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.content);
    UseChip(0xA0, 0x200);
    h.ui.error_boxes.clear();
    const size_t from = s.Log.Lines().size();
    Load(c.name, c.content);
    EXPECT_TRUE(h.ui.error_boxes.empty());
    EXPECT_EQ(s.DataLoaded, 1);
    EXPECT_EQ(s.Data.DataBuf.At(0x11), 2);
    const auto lines = LogFrom(from);
    const std::string warning = "> 14:05:09 " + base::Format(no_end_warning.c_str(), path.c_str());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), warning), c.warned ? 1 : 0);
  }
}

// The chip range leaves out what lies beyond the chip; the log says how much and from where.
TEST_F(FileLoad, DataBeyondTheChipIsToldAsAWarning) {
  struct Case {
    std::string name, content, warning;
  };
  const Case cases[] = {
      {"big.bin", std::string(1000, '\x01'), "488字节数据超出芯片容量（从地址0x000200起）"},
      {"big.hex",
       HexData(0x1F8, std::vector<uint8_t>(16, 1)) + "\n" + HexData(0x400, {1}) + "\n:00000001FF\n",
       "9字节数据超出芯片容量（从地址0x000200起）"},
      {"big.txt", "@1FF\n01 02 03\nq\n", "2字节数据超出芯片容量（从地址0x000200起）"},
  };
  for (const auto& c : cases) {
    UseChip(192, 512);
    const size_t from = s.Log.Lines().size();
    Load(c.name, c.content);
    EXPECT_EQ(s.DataLoaded, 1) << c.name;
    const auto lines = LogFrom(from);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_TRUE(lines[4].starts_with("> 14:05:09 File ACC CheckSum")) << lines[4];
    EXPECT_EQ(lines[5], "> 14:05:09 警告：文件中有" + c.warning + "，不会写入芯片！") << c.name;
  }
  UseChip(192, 512);
  const size_t from = s.Log.Lines().size();
  Load("fits.bin", std::string(512, '\x01'));
  for (const auto& line : LogFrom(from)) EXPECT_EQ(line.find("警告"), std::string::npos) << line;
}

TEST_F(FileLoad, TxtEndAddressIsAlwaysFFFF) {
  UseChip(0xA0, 0x2000);
  Load("t.txt", "@1000\n01 02 03\nq\n");
  EXPECT_EQ(s.Data.FileStartAdr, 0x1000u);
  EXPECT_EQ(s.Data.FileEndAdr, 0xFFFFu);
  EXPECT_EQ(s.Data.FileDataLen, 0x10000u);
  EXPECT_EQ(s.Data.FileAccSum, 6u);
}

// Motorola files were once stored as their text; now they are read as records.
TEST_F(FileLoad, MotorolaFileIsReadAsRecordsNotAsText) {
  UseChip(0xA0, 0x10000);
  // The S0 header's 'x' must be neither stored nor summed: 0x11 + 0x22 = 0x33.
  Load("m.S19", nxtest::SRecord('0', 2, 0, {'x'}) + "\r\n" +
                    nxtest::SRecord('1', 2, 0x0000, {0x11, 0x22}) + "\r\nS9030000FC\r\n");
  EXPECT_EQ(s.Data.DataBuf.At(0), 0x11);
  EXPECT_EQ(s.Data.DataBuf.At(1), 0x22);
  EXPECT_EQ(s.Data.DataBuf.At(2), 0xFF);
  EXPECT_EQ(s.Data.FileEndAdr, 1u);
  EXPECT_EQ(s.Data.FileAccSum, 0x33u);
}

TEST_F(FileLoad, UnreadableTextFileStopsAfterTheFirstLine) {
  UseChip(0xA0, 0x100);
  // Set so that the check below can show the buffer was erased although the file could not be
  // opened.
  s.Data.DataBuf.Set(3, 0);
  h.ui.next_file = dir.path() + "/missing.hex";
  data::FileOpenBtnClick(s);
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_EQ(h.ui.error_boxes[0], dir.path() + "/missing.hex: No such file or directory");
  EXPECT_EQ(s.DataLoaded, 0);  // nothing may be programmed from what the buffer holds
  EXPECT_EQ(s.Data.DataFileName, "missing.hex");
  EXPECT_EQ(s.Data.DataBuf.At(3), 0xFF);
  EXPECT_EQ(s.Log.Lines().size(), 1u);  // "Load object file" and nothing after it
  // With no record read, the file's range is the chip's whole range, 0..0xFF.
  EXPECT_EQ(s.Data.FileStartAdr, 0u);
  EXPECT_EQ(s.Data.FileEndAdr, 0xFFu);
}

// The buffer holds erased bytes, not the file: Program must refuse rather than write them.
TEST_F(FileLoad, UnreadableBinaryFileLeavesNothingToProgram) {
  UseChip(0xA0, 0x100);
  h.ui.next_file = dir.path() + "/missing.bin";
  data::FileOpenBtnClick(s);
  ASSERT_EQ(h.ui.info_boxes.size(), 1u);
  EXPECT_EQ(h.ui.info_boxes[0], "Read File Data Error!");
  EXPECT_EQ(s.DataLoaded, 0);
  EXPECT_EQ(s.Log.Lines().size(), 1u);  // "Load object file", no summary of a file not read
  s.ChipSelected = 1;
  app::SpdBtnProgClick(s);
  ASSERT_EQ(h.ui.info_boxes.size(), 2u);
  EXPECT_EQ(h.ui.info_boxes[1], app::text::kLoadFile);
}

// No chip chosen: ChipFullSize 0 makes every range empty, and nothing reads outside the buffer.
TEST_F(FileLoad, WithoutAChipEveryRangeIsEmpty) {
  for (int family : {0, 32, 160}) {
    UseChip(static_cast<uint8_t>(family), 0);
    // Only ChipSize is non-zero, which shows that the ranges come from ChipFullSize.
    s.Chip.ChipSize = 2048;
    Load("x.bin", std::string(50, '\x07'));
    // 0 - 1 wraps to 0xFFFFFFFF in 32 bits, and the length, end + 1, wraps back to 0.
    EXPECT_EQ(s.Data.FileEndAdr, 0xFFFFFFFFu);
    EXPECT_EQ(s.Data.FileDataLen, 0u);
    EXPECT_EQ(s.Data.FileAccSum, 0u);
    EXPECT_EQ(s.Data.DataBuf.At(0), 0xFF);
    EXPECT_EQ(s.Data.ChipStartAdr, 0u);
    EXPECT_EQ(s.Data.ChipEndAdr, 0xFFFFFFFFu);
    EXPECT_EQ(s.Data.ChipAcc32, 0u);
    EXPECT_EQ(s.Data.ChipCrc16, 0u);
    EXPECT_EQ(s.Ctl.HexViewer.Rows, 0u);
  }
}

TEST_F(FileLoad, ResetChipRangeTakesTheKilobytesFromTheFullSize) {
  UseChip(0, 0x20000);
  // ChipSize is exactly 1 KiB here, yet the expected 0x80 is 0x20000 / 1024, not the 1 that
  // ChipSize would give.
  s.Chip.ChipSize = 0x400;
  data::ResetChipRange(s);
  EXPECT_EQ(s.Chip.ChipSizeKB, 0x80u);
  EXPECT_EQ(s.Data.ChipEndAdr, 0x1FFFFu);
  s.Chip.ChipSize = 0x3FF;  // the test looks at ChipSize
  data::ResetChipRange(s);
  // Below 0x400 the kilobytes become 0, though the full size is still 0x20000, and ChipSize itself
  // is left alone.
  EXPECT_EQ(s.Chip.ChipSizeKB, 0u);
  EXPECT_EQ(s.Chip.ChipSize, 0x3FFu);
}

}  // namespace
