/*
 * Drives the save handlers through the fixture's fake user interface: a test sets the chip range
 * and loaded state, puts the dialog's answer in `next_file`, clicks, then checks the message boxes
 * and the file on disk. Other tests call `WriteBinFile` or `WriteHexFile` directly to choose the
 * last address themselves. Beyond the content, the tests pin down what a save does to its
 * surroundings: links, file modes, the umask, leftover files and an earlier file when writing
 * fails.
 */
#include "data/save_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <filesystem>

#include "data/data_file.h"
#include "data/record_loaders.h"
#include "data_fixture.h"

using namespace nx;

// Every umask call of this program lands here (the executable's definition comes before
// the C library's), so a save that touches the process-wide umask is seen.
static std::atomic<int> umask_calls{0};
// Goes to the kernel by `syscall`, because calling `umask` by name here would recurse into this
// definition.
extern "C" mode_t umask(mode_t mask) noexcept {
  ++umask_calls;
  return static_cast<mode_t>(syscall(SYS_umask, mask));
}

namespace {

// Lets a test set the mask without raising `umask_calls`, so the counter shows only calls made by
// the code under test.
mode_t SetUmaskQuietly(mode_t mask) {
  return static_cast<mode_t>(syscall(SYS_umask, mask));
}

// Drops the file-type bits and keeps the permission and special bits. A path that can't be
// examined gives 0, and a symbolic link reports its target's mode.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class Save : public nxtest::DataTest {
 protected:
  // Loads through the real open handler, so the loaded state and range are what a user's click
  // would leave. It also records an open dialog in `h.ui.filters` and leaves in.bin in the folder,
  // which later counts include.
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
  // An empty `next_file` stands for a cancelled dialog. The single filter entry checked below
  // proves that the dialog did open, unlike in the test above.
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
  // The same 100 bytes are saved as 4096 bytes with the box clear, and as the full 65536 with it
  // checked. Byte 100, the first after the loaded content, must be 0xFF in both.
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
  // The end address is inclusive, so an empty range starting at 0 ends at 0 - 1, which wraps to
  // 0xFFFFFFFF. This must give an empty file, not the out-of-range refusal.
  s.Data.ChipEndAdr = 0xFFFFFFFF;
  h.ui.next_file = out();
  data::FileSaveBtnClick(s);
  EXPECT_TRUE(std::filesystem::exists(out()));
  EXPECT_EQ(std::filesystem::file_size(out()), 0u);
}

TEST_F(Save, TheWholeBufferIsTheLargestRange) {
  std::string error;
  ASSERT_TRUE(data::WriteBinFile(s.Data.DataBuf, out(), base::DataBuffer::kSize - 1, error));
  EXPECT_EQ(std::filesystem::file_size(out()), base::DataBuffer::kSize);
}

// A shorter file must not pass for the range asked for.
TEST_F(Save, RangeBeyondTheBufferIsRefusedAndWritesNothing) {
  // `kSize` is the first end address that must fail, since the last valid one is `kSize - 1`. The
  // boxes are cleared each round because both rounds share one fixture.
  for (uint32_t end : {base::DataBuffer::kSize, 0x7FFFFFFFu}) {
    SCOPED_TRACE(end);
    h.ui.error_boxes.clear();
    h.ui.info_boxes.clear();
    s.DataLoaded = 1;
    s.Data.ChipStartAdr = 0;
    s.Data.ChipEndAdr = end;
    h.ui.next_file = out();
    data::FileSaveBtnClick(s);
    ASSERT_EQ(h.ui.error_boxes.size(), 1u);
    EXPECT_NE(h.ui.error_boxes[0].find("保存范围超出数据缓冲区"), std::string::npos);
    EXPECT_TRUE(h.ui.info_boxes.empty()) << "no \"已保存\"";
    EXPECT_FALSE(std::filesystem::exists(out()));
  }
}

// The file behind a symbolic link is replaced; the link stays a link, whether its target
// is written as an absolute path or relative to the link's folder.
TEST_F(Save, ASymbolicLinkIsWrittenThrough) {
  namespace fs = std::filesystem;
  UseChip(0xA0, 0x10);
  LoadBinary(std::string(0x10, '\x22'));
  fs::create_directory(dir.path() + "/real");
  const std::string target = WriteFile("real/image.bin", "old");
  struct Case {
    const char* link;
    std::string points_to;
  };
  for (const Case& c : {Case{"abs.bin", target}, Case{"rel.bin", "real/image.bin"}}) {
    SCOPED_TRACE(c.link);
    const std::string link = dir.path() + "/" + c.link;
    fs::create_symlink(c.points_to, link);
    // Recreates the target with its old content, so the second case can't pass on bytes saved by
    // the first.
    fs::remove(target);
    WriteFile("real/image.bin", "old");
    h.ui.next_file = link;
    data::FileSaveBtnClick(s);
    EXPECT_TRUE(h.ui.error_boxes.empty());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), c.points_to);
    EXPECT_EQ(nxtest::ReadAll(target), std::vector<uint8_t>(0x10, 0x22));
  }
  // No temporary file is left beside the link or the target.
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 5u);  // in.bin, abs.bin, rel.bin, real, real/image.bin
}

TEST_F(Save, AnExistingFileKeepsItsModeAndANewOneFollowsTheUmask) {
  UseChip(0xA0, 0x10);
  LoadBinary(std::string(0x10, '\x33'));
  // With mask 027 a new file requested as 0666 becomes 0640. Modes 0604 and 0755 contain bits that
  // this mask would remove, so they show that an existing file's mode is kept unfiltered. `chmod`
  // itself ignores the mask.
  const mode_t old_mask = SetUmaskQuietly(027);
  umask_calls = 0;
  for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0755}}) {
    SCOPED_TRACE(mode);
    const std::string path = WriteFile("kept.bin", "old");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    h.ui.next_file = path;
    data::FileSaveBtnClick(s);
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(nxtest::ReadAll(path), std::vector<uint8_t>(0x10, 0x33));
  }
  h.ui.next_file = out();
  data::FileSaveBtnClick(s);
  EXPECT_EQ(ModeOf(out()), 0640u);
  EXPECT_EQ(umask_calls, 0) << "the process-wide umask was changed during a save";
  // Restores the mask for later tests; the returned 027 also shows that the saves left it in
  // place.
  EXPECT_EQ(SetUmaskQuietly(old_mask), 027u);
}

// A save that fails part way (here: the file-size limit) leaves the earlier file whole.
TEST_F(Save, FailedSaveKeepsTheOldFile) {
  const std::string target = WriteFile("keep.bin", "old content");
  s.DataLoaded = 1;
  s.Data.ChipEndAdr = 0xFFFF;
  h.ui.next_file = target;
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Crossing the size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that the save can report.
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered, so it can be raised again without privileges. The range of
  // 0x10000 bytes is well beyond 1000.
  const rlimit small{1000, old.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  data::FileSaveBtnClick(s);
  // The limit and handler apply to the whole process, so both are restored before any check can
  // leave the test early.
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
  // The old file is longer than the 256 bytes saved; overwriting without truncation would leave
  // 744 'x' bytes at the end.
  WriteFile("out.bin", std::string(1000, 'x'));
  LoadBinary(std::string(0x100, '\x11'));
  h.ui.next_file = out();
  data::FileSaveBtnClick(s);
  const auto bytes = nxtest::ReadAll(out());
  EXPECT_EQ(bytes, std::vector<uint8_t>(0x100, 0x11));
}

}  // namespace

// Intel HEX: what the HEX loader reads back from the saved file is the saved range, byte
// for byte, also across 64 KiB segments that need extended address records.
namespace {

struct HexRoundTrip {
  uint32_t bytes;
  const char* why;
};

class SaveHex : public Save, public ::testing::WithParamInterface<HexRoundTrip> {};

TEST_P(SaveHex, LoadsBackAsTheSameBytesAndRange) {
  const uint32_t n = GetParam().bytes;
  for (uint32_t i = 0; i < n; ++i) {
    // `i * 13` alone repeats its low byte every 256 bytes, making all 64 KiB segments alike.
    // Adding `i >> 16` sets them apart: offset 0 holds 0x00 and offset 0x10000 holds 0x01, so a
    // segment loaded at the wrong place is noticed.
    s.Data.DataBuf.Write(i, std::array<uint8_t, 1>{static_cast<uint8_t>(i * 13 + (i >> 16))});
  }
  const std::string path = dir.path() + "/out.hex";
  std::string error;
  // For n = 0 the last address wraps to 0xFFFFFFFF, the same empty range as in the binary test.
  ASSERT_TRUE(data::WriteHexFile(s.Data.DataBuf, path, n - 1, error)) << error;

  base::DataBuffer back;
  back.FillAll(0xFF);
  data::LoadState st;
  ASSERT_TRUE(data::LoadIntelHex(path, back, st, error)) << error;
  EXPECT_EQ(st.Refusal, data::kRecordOk);
  if (n == 0) {
    EXPECT_EQ(st.Stored, 0u);  // the loader then refuses the file as holding no data
    // Just the end record, ":00000001FF", with CR and LF: 11 + 2 characters.
    EXPECT_EQ(nxtest::ReadAll(path).size(), 13u);
    return;
  }
  EXPECT_EQ(st.Start, 0u);
  EXPECT_EQ(st.End, n - 1);
  EXPECT_EQ(st.Stored, n);
  const auto saved = s.Data.DataBuf.Range(0, n - 1);
  const auto loaded = back.Range(0, n - 1);
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), loaded.begin()));
}

// 17 bytes leave one byte after a full 16-byte record, and 0x30008 is three whole segments plus 8
// bytes. Test names are built from the byte count because gtest doesn't accept the spaces in the
// `why` texts.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SaveHex,
    ::testing::Values(HexRoundTrip{0, "empty range"}, HexRoundTrip{1, "one byte"},
                      HexRoundTrip{17, "a short last record"},
                      HexRoundTrip{0x10000, "exactly one segment"},
                      HexRoundTrip{0x10001, "one byte past the first segment"},
                      HexRoundTrip{0x30008, "several segments, a short last record"}),
    [](const ::testing::TestParamInfo<HexRoundTrip>& p) {
      return "Bytes" + std::to_string(p.param.bytes);
    });

TEST_F(Save, HexSaveOffersHexFilesAndSavesTheChipRange) {
  UseChip(160, 256);
  LoadBinary(std::string(256, '\x5A'));
  h.ui.next_file = dir.path() + "/out.hex";
  data::SaveHexFile1Click(s);
  // The first entry comes from the open dialog in `LoadBinary`, the second from the save.
  ASSERT_EQ(h.ui.filters.size(), 2u);
  EXPECT_EQ(h.ui.filters[1].Filter, "All Intel Hex Files(*.HEX)|*.HEX");
  EXPECT_EQ(h.ui.filters[1].DefaultExt, "hex");
  EXPECT_EQ(h.ui.info_boxes.back(), "文件\"" + *h.ui.next_file + "\"已保存！");
  const auto text = nxtest::ReadAll(*h.ui.next_file);
  // One full record is 45 characters: the colon, 8 for length, address and type, 32 for data, 2
  // for the checksum, and CR LF.
  const std::string first(text.begin(), text.begin() + 45);
  std::string record = ":10000000";
  for (int i = 0; i < 16; ++i) record += "5A";
  // The checksum follows from 0x10 + 16 * 0x5A = 0x5B0, whose low byte B0 negates to 50.
  EXPECT_EQ(first, record + "50\r\n");
}

TEST_F(Save, HexSaveWithNothingLoadedShowsTheMessageWithoutADialog) {
  data::SaveHexFile1Click(s);
  EXPECT_EQ(h.ui.info_boxes, std::vector<std::string>{"没有数据需要保存!"});
  EXPECT_TRUE(h.ui.filters.empty());
}

}  // namespace
