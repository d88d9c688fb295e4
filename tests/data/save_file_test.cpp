#include "data/save_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "data/data_file.h"
#include "data_fixture.h"

using namespace nx;

namespace {

class Save : public nxtest::DataTest {
 protected:
  void LoadBinary(const std::string& content) {
    h.ui.next_file = WriteFile("in.bin", content);
    data::FileOpenBtnClick(s);
  }
  std::string out() const { return dir.path() + "/out.bin"; }
};

TEST_F(Save, NothingLoadedShowsTheMessageWithoutADialog) {
  data::FileSaveBtnClick(s);
  EXPECT_EQ(h.ui.info_boxes, std::vector<std::string>{"没有数据需要保存!"});
  EXPECT_TRUE(h.ui.filters.empty());
}

TEST_F(Save, CancelShowsTheSameMessage) {
  s.DataLoaded = 1;
  h.ui.next_file.reset();
  data::FileSaveBtnClick(s);
  EXPECT_EQ(h.ui.info_boxes, std::vector<std::string>{"没有数据需要保存!"});
  ASSERT_EQ(h.ui.filters.size(), 1u);
  EXPECT_EQ(h.ui.filters[0].Filter, "All Binary Files(*.BIN)|*.BIN");
  EXPECT_EQ(h.ui.filters[0].DefaultExt, "bin");
}

TEST_F(Save, TrimmedSpiFlashSavesTheTrimmedRange) {
  struct Case {
    bool cpes;
    size_t size;
  };
  for (const Case& c : {Case{false, 4096}, Case{true, 65536}}) {
    UseChip(0, 0x10000);
    s.Ctl.ChkBoxCPES.Checked = c.cpes;
    LoadBinary(std::string(100, '\x5A'));
    h.ui.next_file = out();
    data::FileSaveBtnClick(s);
    const auto bytes = nxtest::ReadAll(out());
    ASSERT_EQ(bytes.size(), c.size);
    EXPECT_EQ(bytes[99], 0x5A);
    EXPECT_EQ(bytes[100], 0xFF);
    EXPECT_EQ(h.ui.info_boxes.back(), "文件\"" + out() + "\"已保存！");
  }
  EXPECT_EQ(s.DataLoaded, 1);
}

TEST_F(Save, EmptyChipRangeWritesAnEmptyFile) {
  s.DataLoaded = 1;
  s.Data.ChipStartAdr = 0;
  s.Data.ChipEndAdr = 0xFFFFFFFF;
  h.ui.next_file = out();
  data::FileSaveBtnClick(s);
  EXPECT_TRUE(std::filesystem::exists(out()));
  EXPECT_EQ(std::filesystem::file_size(out()), 0u);
}

TEST_F(Save, RangeBeyondTheBufferWritesOnlyTheBuffer) {
  std::string error;
  ASSERT_TRUE(data::WriteBinFile(s.Data.DataBuf, out(), 0x7FFFFFFF, error));
  EXPECT_EQ(std::filesystem::file_size(out()), data::DataBuffer::kSize);
}

// A save that fails part way (here: the file-size limit) leaves the earlier file whole.
TEST_F(Save, FailedSaveKeepsTheOldFile) {
  const std::string target = WriteFile("keep.bin", "old content");
  s.DataLoaded = 1;
  s.Data.ChipEndAdr = 0xFFFF;
  h.ui.next_file = target;
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  const rlimit small{1000, old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  data::FileSaveBtnClick(s);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, old_handler);

  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_EQ(h.ui.error_boxes[0], target + ": File too large");
  EXPECT_TRUE(h.ui.info_boxes.empty());
  const auto bytes = nxtest::ReadAll(target);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old content");
  // No half-written temporary file is left beside it.
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(Save, UnwritablePathShowsTheSystemReason) {
  s.DataLoaded = 1;
  h.ui.next_file = dir.path() + "/no/such/dir/out.bin";
  data::FileSaveBtnClick(s);
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_EQ(h.ui.error_boxes[0], dir.path() + "/no/such/dir/out.bin: No such file or directory");
  EXPECT_TRUE(h.ui.info_boxes.empty());
}

TEST_F(Save, ReplacesAnExistingFileWhole) {
  UseChip(0xA0, 0x100);
  WriteFile("out.bin", std::string(1000, 'x'));
  LoadBinary(std::string(0x100, '\x11'));
  h.ui.next_file = out();
  data::FileSaveBtnClick(s);
  const auto bytes = nxtest::ReadAll(out());
  EXPECT_EQ(bytes, std::vector<uint8_t>(0x100, 0x11));
}

}  // namespace
