/*
 * Drives project saves and loads through sessions with fake dialogs, and checks the restored
 * state, the log, the boxes and the bytes of the file. The save-and-load tests set up a session,
 * save it, load the file into a fresh Harness and compare snapshots. The format tests build files
 * byte by byte from FileValues, so that reader and writer are held to a description apart from the
 * program's own. The refusal tests damage such files and compare a SessionMark from before and
 * after the load. A hand-built file loads only if its sums fit its data, so Summed must run before
 * WholeFile wherever success is expected.
 */
#include "data/project_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string_view>

#include "app/commands_production.h"
#include "base/frame_sums.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "chips/chip_options.h"
#include "chips/chip_texts.h"
#include "data/checksums.h"
#include "data/data_summary.h"
#include "data_fixture.h"
#include "session/panels.h"

using namespace nx;

namespace {

using nxtest::Harness;
using nxtest::ReadAll;

constexpr const char* kChip = "W25x10xx";  // 128 KiB SPI flash
constexpr uint32_t kChipSize = 128 * 1024;

// A session as the operator leaves it: a chip chosen, a file loaded, options set.
void SetUpProject(session::Session& s) {
  chips::ChooseChip(s, *chips::FindChipEntry(kChip));
  auto& d = s.Data;
  // a * 7 repeats every 256 bytes, and a >> 9 shifts the pattern by one for each 512-byte block,
  // so data put back at a wrong block offset show up. The last byte, at 0x109FF, is 0x7D and not
  // the erased 0xFF, which lets the range trimmed to the data end exactly there.
  for (uint32_t a = 0; a < 0x10A00; ++a) d.DataBuf.Set(a, static_cast<uint8_t>(a * 7 + (a >> 9)));
  s.DataLoaded = 1;
  s.Ctl.ProductEditX.Text = "/data/固件.bin";
  d.FileStartAdr = 0;
  // The file range covers the whole chip while the data stop at 0x109FF. ShowDataSummary therefore
  // has something to trim, which the tests on the end address rely on.
  d.FileEndAdr = kChipSize - 1;
  data::ShowDataSummary(s);

  auto& c = s.Ctl;
  c.CheckBoxAut.Checked = true;
  app::CheckBoxAutClick(s);
  // These values must lie inside the limits a load applies: 300 to 1500 for insertion, 300 to 2000
  // for removal and at most 1000000 for the count further down. A value outside would come back
  // changed and the snapshots would differ.
  c.SpinEditIn.Value = 800;
  c.SpinEditOut.Value = 1900;
  c.RadioGroupSpd.ItemIndex = 2;
  chips::SelectVoltage(s, chips::kVoltage50);
  c.CheckBoxSN.Checked = true;
  app::CheckBoxSNClick(s);
  c.ChkBoxPCSN.Checked = true;
  c.SNOrderChk.Checked = true;
  c.ChkBoxStrSN.Checked = true;
  c.SNEdit.Text = "0x00001234";
  c.GainEdit.Text = "0x02";
  c.AddrEdit.Text = "0x00001000";
  c.ChkBoxNumb.Checked = true;
  c.SpinEditNumb.Value = 500;
  // The spare bytes and the chip parameters all differ from one another, so a load that swaps two
  // of them fails the comparison.
  s.SpareByte2 = 0x12;
  s.SpareByte3 = 0x34;
  s.SpareByte4 = 0x56;
  s.EepromProtect = 15;
  s.Chip.ChipParams = {1, 2, 3, 4, 5, 6, 7, 8};
}

// What a load must bring back.
struct ProjectState {
  std::string chip, product, sn, gain, addr;
  uint32_t start, end, size, acc32;
  uint16_t acc16, crc16;
  uint8_t family, code, spare2, spare3, spare4, protect, opflags;
  std::array<uint8_t, 8> params;
  bool aut, sn_on, pcsn, order, strsn, numb;
  int in, out, spd, volt, numb_value;
  bool operator==(const ProjectState&) const = default;
};

// The values are matched to the members of ProjectState by position, so both lists must change
// together. Two neighbours of one type that trade places still compile, and comparing two
// snapshots would not show it, but a test that reads a member by name, such as saved.end, would
// get the wrong value.
ProjectState Snapshot(const session::Session& s) {
  const auto& c = s.Ctl;
  return {c.MCUNameEdit.Text,
          c.ProductEditX.Text,
          c.SNEdit.Text,
          c.GainEdit.Text,
          c.AddrEdit.Text,
          s.Data.ChipStartAdr,
          s.Data.ChipEndAdr,
          s.Chip.ChipSize,
          s.Data.ChipAcc32,
          s.Data.ChipAcc16,
          s.Data.ChipCrc16,
          s.Chip.ChipFamily,
          s.Chip.ChipCode,
          s.SpareByte2,
          s.SpareByte3,
          s.SpareByte4,
          s.EepromProtect,
          s.OpFlags,
          s.Chip.ChipParams,
          c.CheckBoxAut.Checked,
          c.CheckBoxSN.Checked,
          c.ChkBoxPCSN.Checked,
          c.SNOrderChk.Checked,
          c.ChkBoxStrSN.Checked,
          c.ChkBoxNumb.Checked,
          c.SpinEditIn.Value,
          c.SpinEditOut.Value,
          c.RadioGroupSpd.ItemIndex,
          c.RadioGpVolt.ItemIndex,
          c.SpinEditNumb.Value};
}

// Bytes behind a pipe, whose length a reader learns only at its end.
class PipeFile {
 public:
  explicit PipeFile(const std::vector<uint8_t>& bytes) {
    EXPECT_EQ(pipe(fds_), 0);
    // No one reads the pipe while the constructor writes, so a write larger than the pipe's
    // capacity would block for ever. A Linux pipe holds 64 KiB by default, hence the larger size
    // asked for above 0x10000 bytes.
    if (bytes.size() > 0x10000) fcntl(fds_[1], F_SETPIPE_SZ, static_cast<int>(bytes.size()));
    EXPECT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // With the write end closed, a reader gets an end of file after the last byte instead of
    // waiting for more.
    close(fds_[1]);
  }
  ~PipeFile() { close(fds_[0]); }
  // A copy would close the same descriptor a second time, perhaps after the number had been given
  // to another file.
  PipeFile(const PipeFile&) = delete;
  PipeFile& operator=(const PipeFile&) = delete;
  // Opening this path gives access to the pipe by name, as for a file on disk. It is valid only
  // while the object lives, because the destructor closes the descriptor it refers to.
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fds_[0]); }

 private:
  int fds_[2] = {-1, -1};
};

enum class Source { File, Pipe };

class ProjectTest : public nxtest::DataTest {
 protected:
  // The path a load reads `bytes` from.
  std::string Offer(const std::vector<uint8_t>& bytes, Source how) {
    if (how == Source::File) return Rewrite("offered.qrp", bytes);
    pipe_ = std::make_unique<PipeFile>(bytes);
    // The pipe is held in the fixture and not in a local variable, so its read end stays open
    // until the load that uses the path is over. The next pipe offered replaces it.
    return pipe_->Path();
  }
  std::unique_ptr<PipeFile> pipe_;

  // Saves through the menu command with the dialog's answer set beforehand. The session's ui must
  // be a FakeUi, as the cast is not checked. The path is returned whether or not the save worked,
  // so a test that depends on success has to check the boxes or read the file.
  std::string Save(session::Session& from, const std::string& name) {
    auto& ui = static_cast<nxtest::FakeUi&>(from.ui);
    ui.next_file = dir.path() + "/" + name;
    data::SaveToQuorixProjectClick(from);
    return *ui.next_file;
  }
  // A fresh program, as after a restart, that loads the file.
  std::unique_ptr<Harness> LoadFresh(const std::string& path) {
    // The Harness is returned as a whole because callers look at its boxes and its log as well as
    // at the session.
    auto fresh = std::make_unique<Harness>();
    session::ResetSession(fresh->s);
    fresh->ui.next_file = path;
    data::LoadFromQuorixProjectClick(fresh->s);
    return fresh;
  }
  std::string Rewrite(const std::string& name, std::vector<uint8_t> bytes) {
    return WriteFile(name, bytes);
  }
};

TEST_F(ProjectTest, SaveThenLoadAfterRestartRestoresTheSetUp) {
  SetUpProject(s);
  const ProjectState saved = Snapshot(s);
  ASSERT_EQ(s.Data.ChipEndAdr, 0x109FFu);  // trimmed to the data
  const std::string path = Save(s, "a.qrp");
  EXPECT_EQ(h.ui.info_boxes.back(), "Quorix Project file of " + path + " has been saved!");
  EXPECT_EQ(s.Log.Lines().back(), "> 14:05:09 Quorix Project file of " + path + " has been saved!");

  auto fresh = LoadFresh(path);
  session::Session& b = fresh->s;
  EXPECT_EQ(Snapshot(b), saved);
  EXPECT_EQ(b.ChipSelected, 1);
  EXPECT_EQ(b.DataLoaded, 1);
  EXPECT_EQ(b.Chip.ChipFullSize, kChipSize);
  EXPECT_EQ(b.Data.FileStartAdr, 0u);
  // The file range after a load ends where the saved data end, 0x109FF, and not at the chip's last
  // address, 0x1FFFF.
  EXPECT_EQ(b.Data.FileEndAdr, saved.end);
  EXPECT_TRUE(b.Ctl.SpinEditIn.Enabled);  // the click handling ran
  EXPECT_TRUE(b.Ctl.SNEdit.Enabled);
  const auto range = s.Data.DataBuf.Range(0, saved.end);
  const auto back = b.Data.DataBuf.Range(0, saved.end);
  EXPECT_TRUE(std::equal(range.begin(), range.end(), back.begin(), back.end()));
  EXPECT_TRUE(fresh->ui.error_boxes.empty());
  // The load announces itself before it does anything else that is logged, so its line is the
  // first of the fresh session.
  EXPECT_EQ(fresh->s.Log.Lines()[0], "> 14:05:09 Load Project file \"" + path + "\"");
}

TEST_F(ProjectTest, TwoSavesDifferByteForByteAndLoadAlike) {
  SetUpProject(s);
  const auto a = ReadAll(Save(s, "a.qrp"));
  const auto b = ReadAll(Save(s, "b.qrp"));
  // Both files hold the same fields and the same number of pairs, so their lengths agree. The
  // filler and the two keys are drawn anew for each save, and the keys also change how the data
  // bytes are stored, so the contents differ.
  ASSERT_EQ(a.size(), b.size());
  EXPECT_NE(a, b);
  auto fa = LoadFresh(dir.path() + "/a.qrp");
  auto fb = LoadFresh(dir.path() + "/b.qrp");
  EXPECT_EQ(Snapshot(fa->s), Snapshot(fb->s));
  EXPECT_EQ(Snapshot(fa->s), Snapshot(s));
  // The comparison runs over the whole chip and not just the saved range, so the bytes after
  // 0x109FF, which neither file holds, must be alike as well.
  const auto ra = fa->s.Data.DataBuf.Range(0, kChipSize - 1);
  const auto rb = fb->s.Data.DataBuf.Range(0, kChipSize - 1);
  EXPECT_TRUE(std::equal(ra.begin(), ra.end(), rb.begin(), rb.end()));
}

TEST_F(ProjectTest, LoadOfTheChipShownRunsNoChipChangeAndTakesTheRangeFromTheFile) {
  SetUpProject(s);
  const std::string path = Save(s, "a.qrp");
  const uint32_t end = s.Data.ChipEndAdr;
  // A wrong end address on purpose: with no chip change to set the range, the right one can come
  // only from the file.
  s.Data.ChipEndAdr = 0x1FF;
  const size_t mark = s.Log.Lines().size();
  h.ui.next_file = path;
  data::LoadFromQuorixProjectClick(s);
  EXPECT_EQ(s.Data.ChipEndAdr, end);
  for (size_t i = mark; i < s.Log.Lines().size(); ++i) {
    // This looks for the absence of a text. If the wording of the chip change's log line is
    // altered, the check goes on passing without testing anything, so the two must be kept in
    // step.
    EXPECT_EQ(s.Log.Lines()[i].find("is selectd"), std::string::npos) << s.Log.Lines()[i];
  }
}

// The file keeps a chip's size in KB in 16 bits, which cannot hold 64 MiB (65536 KB).
TEST_F(ProjectTest, AChipOf64MiBKeepsItsSizeWhetherItWasShownOrNot) {
  constexpr const char* kLarge = "AT25DF512C";
  constexpr uint32_t kLargeKB = 64 * 1024;
  chips::ChooseChip(s, *chips::FindChipEntry(kLarge));
  ASSERT_EQ(s.Chip.ChipSizeKB, kLargeKB);
  // The fill has no erased bytes, so the trimming done by ShowDataSummary leaves the full 64 MiB
  // range. 65536 KB cut to 16 bits would be 0, which is why the size after a load cannot rest on
  // that field alone.
  s.Data.DataBuf.Fill(0, kLargeKB * 1024, 0x5A);
  s.DataLoaded = 1;
  s.Data.FileStartAdr = 0;
  s.Data.FileEndAdr = kLargeKB * 1024 - 1;
  data::ShowDataSummary(s);
  ASSERT_EQ(s.Chip.ChipSizeKB, kLargeKB);
  const std::string path = Save(s, "large.qrp");

  // The two rounds take different paths. With another chip shown the load changes the chip, and
  // with this chip shown it does not; the size has to be right after both.
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "the chip shown" : "another chip shown");
    auto fresh = std::make_unique<Harness>();
    session::ResetSession(fresh->s);
    if (shown) chips::ChooseChip(fresh->s, *chips::FindChipEntry(kLarge));
    fresh->ui.next_file = path;
    data::LoadFromQuorixProjectClick(fresh->s);
    ASSERT_EQ(fresh->s.DataLoaded, 1);
    EXPECT_EQ(fresh->s.Chip.ChipSizeKB, kLargeKB);
    EXPECT_EQ(fresh->s.Chip.ChipFullSize, 64u * 1024 * 1024);
    for (const auto& ch : fresh->s.Ch) EXPECT_EQ(ch.EndAdr, static_cast<int32_t>(kLargeKB));
  }
}

// A project holds the range trimmed to its data; the chip it names is shown and set up as
// large as it is, as when the chip is chosen and the data loaded.
TEST_F(ProjectTest, AChipTrimmedToItsDataComesBackWithItsOwnSize) {
  constexpr const char* kLarge = "W25x128xx";  // 16 MiB
  const auto load_data = [](session::Session& t) {
    // 0x80000 bytes are 512 KiB at the bottom of a 16 MiB chip, so the range is trimmed to end at
    // 0x7FFFF. The loaded project must still report 16384 KB.
    t.Data.DataBuf.Fill(0, 0x80000, 0x5A);
    t.DataLoaded = 1;
    data::ShowDataSummary(t);
  };
  chips::ChooseChip(s, *chips::FindChipEntry(kLarge));
  load_data(s);
  ASSERT_EQ(s.Data.ChipEndAdr, 0x7FFFFu);
  const std::string path = Save(s, "trimmed.qrp");

  auto fresh = LoadFresh(path);
  const session::Session& b = fresh->s;
  ASSERT_EQ(b.DataLoaded, 1);
  const auto lines = b.Log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "> 14:05:09 Chip Main Flash is 16384KB/16MB."),
            lines.end());
  // 524288 is 0x80000, the length of the data. A log line giving it as a size would mean that the
  // chip had been set up as large as the trimmed range.
  for (const auto& line : lines) EXPECT_EQ(line.find("524288B/512KB"), std::string::npos);
  EXPECT_EQ(b.Ctl.lbFlashSize.Caption, s.Ctl.lbFlashSize.Caption);
  EXPECT_EQ(b.Chip.LargeFlash, s.Chip.LargeFlash);
  EXPECT_EQ(b.Ctl.ComBoxWPF.Visible, s.Ctl.ComBoxWPF.Visible);
  EXPECT_EQ(Snapshot(b), Snapshot(s));
  EXPECT_EQ(b.Chip.ChipSizeKB, s.Chip.ChipSizeKB);
}

// The sums last shown may be of another range or of bytes changed since: the file holds
// those of its own data, and loads back.
TEST_F(ProjectTest, ASaveRecordsTheSumsOfTheDataItHolds) {
  SetUpProject(s);
  // The byte at 0x100 is 0x00 in the pattern (0x100 * 7 = 0x700, plus 0) and becomes 0xFF. The
  // sums shown by SetUpProject are now out of date, and a file that carried them would be refused
  // on loading.
  s.Data.DataBuf.Set(0x100, static_cast<uint8_t>(~s.Data.DataBuf.At(0x100)));
  const std::string path = Save(s, "changed.qrp");
  auto fresh = LoadFresh(path);
  ASSERT_EQ(fresh->s.DataLoaded, 1) << fresh->ui.error_boxes.at(0);
  EXPECT_EQ(fresh->s.Data.DataBuf.At(0x100), s.Data.DataBuf.At(0x100));
  EXPECT_EQ(fresh->s.Data.ChipAcc32, data::ChipRangeSums(s).Acc32);
}

TEST_F(ProjectTest, LoadReplacesDataOfAnEarlierLargerFile) {
  SetUpProject(s);
  const std::string path = Save(s, "a.qrp");
  auto fresh = std::make_unique<Harness>();
  session::ResetSession(fresh->s);
  // The buffer is filled with zeros up to 0x1FFFF, well past the project's end at 0x109FF. The
  // last byte must read as erased after the load, so loading has to clear old data as well as
  // write new.
  fresh->s.Data.DataBuf.Fill(0, kChipSize, 0x00);
  fresh->ui.next_file = path;
  data::LoadFromQuorixProjectClick(fresh->s);
  EXPECT_EQ(fresh->s.Data.ChipEndAdr, s.Data.ChipEndAdr);
  EXPECT_EQ(fresh->s.Data.DataBuf.At(kChipSize - 1), 0xFF);
}

TEST_F(ProjectTest, CancelledDialogsDoNothing) {
  SetUpProject(s);
  const size_t lines = s.Log.Lines().size();
  // An empty next_file stands for a dialog that the operator cancelled.
  h.ui.next_file.reset();
  data::SaveToQuorixProjectClick(s);
  data::LoadFromQuorixProjectClick(s);
  EXPECT_EQ(s.Log.Lines().size(), lines);
  EXPECT_EQ(s.ChipSelected, 1);
  EXPECT_EQ(s.DataLoaded, 1);
  // The save dialog's text has no space before the bracket and the load dialog's has one. The save
  // runs first, so its filter is the first one recorded.
  EXPECT_EQ(h.ui.filters[0].Filter, "All Quorix Project Files(*.QRP)|*.QRP");
  EXPECT_EQ(h.ui.filters[1].Filter, "All Quorix Project Files (*.QRP)|*.QRP");
}

TEST_F(ProjectTest, AFailedSaveKeepsThePreviousFile) {
  SetUpProject(s);
  // A directory that is not empty has the name of the target, so no file can take its place. This
  // makes the save fail without depending on permissions, and the inner directory shows that
  // nothing was removed on the way.
  std::filesystem::create_directories(dir.path() + "/taken.qrp/x");
  Save(s, "taken.qrp");
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_NE(h.ui.error_boxes[0].find("taken.qrp"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/taken.qrp/x"));
  EXPECT_EQ(h.ui.info_boxes.size(), 0u);
}

// Offsets of a saved file, counted from its parts.
struct Layout {
  // Two header bytes, the two-byte length of the signature string and twelve of its thirteen
  // characters come first, which puts the last character at offset 16.
  size_t signature_last = 2 + 2 + 12;
  size_t section;  // the length word of "MAINFL"
  size_t data;     // the first pair
};

// Counts back from the end of the file, because the chip name and the texts before the data vary
// in length. Behind the data lie 1024 filler bytes. Before them come the two key bytes, then the
// string "MAINFL" with its length word, six characters and closing 0, nine bytes in all. The pairs
// given must be those of the saved range, or both offsets are wrong.
Layout LayoutOf(const std::vector<uint8_t>& file, uint64_t pairs) {
  Layout l;
  l.data = file.size() - 1024 - 2 * pairs;
  l.section = l.data - 2 - (2 + 6 + 1);
  return l;
}

TEST_F(ProjectTest, WrongHeaderSignatureOrSectionAreLogLinesWithoutABox) {
  SetUpProject(s);
  const auto good = ReadAll(Save(s, "a.qrp"));
  const Layout l = LayoutOf(good, data::PrjPairCount(0, s.Data.ChipEndAdr));
  struct Case {
    const char* what;
    size_t offset;
    const char* line;
  };
  // The offsets lie in the order in which the parts are read. The last one skips the length word
  // and hits the sixth letter of "MAINFL". Strings are masked by XOR, so flipping a stored bit
  // flips the same bit of the letter and leaves the length as it was.
  const Case cases[] = {
      {"header 1", 0, "> Invalid File format for Quorix Project file!"},
      {"header 2", 1, "> Invalid File format for Quorix Project file!"},
      {"signature", l.signature_last, "> File is not the Quorix_NX Project file!"},
      {"section", l.section + 2 + 5, "> Data is Corrupted 2!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bad = good;
    bad[c.offset] ^= 0x01;
    auto fresh = LoadFresh(Rewrite("bad.qrp", bad));
    const auto& lines = fresh->s.Log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
    EXPECT_TRUE(fresh->ui.error_boxes.empty());
    EXPECT_TRUE(fresh->ui.info_boxes.empty());
    // No chip is chosen from a file whose data section is not a project's either.
    EXPECT_EQ(fresh->s.ChipSelected, 0);
    EXPECT_EQ(fresh->s.DataLoaded, 0);
    EXPECT_EQ(fresh->s.Data.DataBuf.At(0), 0xFF);
  }
}

TEST_F(ProjectTest, SignatureFailureChangesNothing) {
  SetUpProject(s);
  auto bad = ReadAll(Save(s, "a.qrp"));
  // A pair count of 0 will do here, since the signature's offset does not depend on it.
  bad[LayoutOf(bad, 0).signature_last] ^= 0x01;
  const ProjectState before = Snapshot(s);
  const size_t lines = s.Log.Lines().size();
  h.ui.next_file = Rewrite("bad.qrp", bad);
  data::LoadFromQuorixProjectClick(s);
  EXPECT_EQ(Snapshot(s), before);
  // Two lines are added: the load's own announcement and the refusal.
  EXPECT_EQ(s.Log.Lines().size(), lines + 2);
  EXPECT_EQ(s.Log.Lines().back(), "> File is not the Quorix_NX Project file!");
  // The chip and the data of before stay chosen and loaded.
  EXPECT_EQ(s.ChipSelected, 1);
  EXPECT_EQ(s.DataLoaded, 1);
}

TEST_F(ProjectTest, TruncatedFileShowsTheInputOutputErrorAndLoadsNoData) {
  SetUpProject(s);
  const auto good = ReadAll(Save(s, "a.qrp"));
  const Layout l = LayoutOf(good, data::PrjPairCount(0, s.Data.ChipEndAdr));
  // The cuts fall in the signature, in the fields, in the section name, between the two keys and
  // in the data. The data are 0x10A00 bytes long, so the last cut, after 0xFFFF of them, is still
  // inside the data and not in the filler, whose loss would not matter.
  for (size_t cut : {size_t{1}, size_t{10}, size_t{30}, size_t{60}, size_t{120}, l.section + 4,
                     l.data - 1, l.data + 1000, l.data + 2 * 0x8000 - 1}) {
    SCOPED_TRACE(cut);
    auto fresh = LoadFresh(Rewrite("cut.qrp", {good.begin(), good.begin() + cut}));
    ASSERT_EQ(fresh->ui.error_boxes.size(), 1u);
    EXPECT_NE(fresh->ui.error_boxes[0].find("Read beyond end of file"), std::string::npos);
    EXPECT_EQ(fresh->s.DataLoaded, 0);
  }
}

TEST_F(ProjectTest, MissingFileShowsTheSystemError) {
  auto fresh = LoadFresh(dir.path() + "/none.qrp");
  ASSERT_EQ(fresh->ui.error_boxes.size(), 1u);
  EXPECT_NE(fresh->ui.error_boxes[0].find("No such file"), std::string::npos);
  EXPECT_EQ(fresh->s.ChipSelected, 0);
}

TEST_F(ProjectTest, PairsOutsideTheBufferStopTheLoadBeforeAnyIsWritten) {
  struct Case {
    uint32_t start, end;
  };
  // The first range needs 0x4100001 pairs and so reaches byte 0x8200001. The second has its start
  // above its end. The third is out of bounds from its first pair on, because pair 0 lies at twice
  // the start address, 2 * 0x4100000 = 0x8200000.
  for (const Case& c :
       {Case{0, 0x8200000}, Case{0x80000000u, 0x7FFFFFFF}, Case{0x4100000, 0xFFFFFFF}}) {
    SCOPED_TRACE(c.end);
    s.Ctl.MCUNameEdit.Text.clear();  // no chip change to reset the range
    s.Data.ChipStartAdr = c.start;
    s.Data.ChipEndAdr = c.end;
    data::PrjSink file;
    data::BuildProjectFile(s, file);
    auto fresh = std::make_unique<Harness>();
    // A marker in the first byte: it must survive, so the refused load may neither write data nor
    // erase the buffer first.
    fresh->s.Data.DataBuf.Set(0, 0x42);
    data::ReadProjectFile(fresh->s, Rewrite("far.qrp", file));
    EXPECT_NE(fresh->s.Log.Lines().back().find("outside the data buffer"), std::string::npos);
    EXPECT_EQ(fresh->s.DataLoaded, 0);
    EXPECT_EQ(fresh->s.Data.DataBuf.At(0), 0x42);
    std::string error;
    // The writer refuses the same ranges as the reader, and does so without leaving a file behind.
    EXPECT_FALSE(data::WriteProjectFile(s, dir.path() + "/never.qrp", error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/never.qrp"));
  }
}

TEST(ProjectFormat, StringsAreMaskedWithTheirLength) {
  data::PrjSink out;
  data::WritePrjString(out, "");
  // An empty string still takes three bytes: a length word of 0 and the closing 0.
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0}));
  out.clear();
  data::WritePrjString(out, "AB");
  // With the mask 0x5A and the top bit 0x80 that the hand-built format uses, the length 2 gives
  // 0x58 | 0x80 = 0xD8, so 'A' is stored as 0x99 and 'B' as 0x9A.
  const uint8_t m = (2 ^ data::PrjStringMask) | data::PrjStringTopBit;
  EXPECT_EQ(out, (std::vector<uint8_t>{2, 0, static_cast<uint8_t>('A' ^ m),
                                       static_cast<uint8_t>('B' ^ m), 0}));
}

TEST(ProjectFormat, PairCountFollowsTheRange) {
  struct Case {
    uint32_t start, end;
    uint64_t pairs;
  };
  // The count is (end - start) / 2 - start + 1, or 0 if that is not positive. For 0x10..0x100 it
  // is 0x78 - 0x10 + 1 = 0x69. For 0x100..0x1FF it would be 0x7F - 0x100 + 1, below zero, so no
  // pair is held.
  const Case cases[] = {
      {0, 0xFFFF, 0x8000}, {0, 0x100, 0x81},          {0, 0, 1}, {0, 1, 1}, {0x100, 0x1FF, 0},
      {0x10, 0x100, 0x69}, {0, 0x7FFFFFF, 0x4000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    EXPECT_EQ(data::PrjPairCount(c.start, c.end), c.pairs);
  }
}

TEST_F(ProjectTest, DataSectionHoldsOnePairPerTwoBytesPlusOneBeyondAnEvenEnd) {
  s.Data.ChipStartAdr = 0;
  s.Data.ChipEndAdr = 0xFFFF;
  data::PrjSink big;
  data::BuildProjectFile(s, big);
  s.Data.ChipEndAdr = 0x100;
  data::PrjSink small;
  data::BuildProjectFile(s, small);
  // Apart from the pairs the two files have the same length, so the difference is that of the
  // data: 0x8000 pairs make 65536 bytes and 0x81 pairs make 258. An end of 0x100 means 257 bytes,
  // and the last pair takes one more.
  EXPECT_EQ(big.size() - small.size(), 65536u - 258u);
}

// Random bytes of one value, to see the filler limit and the zero-key replacements.
class FixedRandom : public nxtest::FakePlatform {
 public:
  explicit FixedRandom(uint8_t v) : value(v) {}
  void RandomBytes(std::span<uint8_t> out) override { std::fill(out.begin(), out.end(), value); }
  uint8_t value;
};

TEST(ProjectFormat, ZeroKeysAreReplacedAndFillerStaysBelow255) {
  // Both values lead to a key of 0, as draws are taken modulo 255 and 255 % 255 is 0. Only the
  // second also tests that a drawn 255 does not reach the filler.
  for (uint8_t v : {uint8_t{0}, uint8_t{255}}) {
    SCOPED_TRACE(int(v));
    nxtest::FakeUi ui;
    FixedRandom rng(v);
    nxtest::FakeSerialPort p1, p2;
    auto s = std::make_unique<session::Session>(ui, rng, p1, p2);
    s->Data.DataBuf.FillAll(0xFF);
    s->Data.DataBuf.Set(0, 0x00);
    s->Data.ChipEndAdr = 1;
    data::PrjSink file;
    data::BuildProjectFile(*s, file);
    // With an end address of 1 the data are a single pair, so they start 2 bytes before the 1024
    // bytes of end filler, and the two keys stand directly before them.
    const size_t data = file.size() - 1024 - 2;
    EXPECT_EQ(file[data - 2], data::PrjKey1ForZero);
    EXPECT_EQ(file[data - 1], data::PrjKey2ForZero);
    // XOR with a key of 0 would store the data unchanged. With the replacement in place, the data
    // byte 0x00 appears in the file as the first key itself.
    EXPECT_EQ(file[data], 0x00 ^ data::PrjKey1ForZero);
    EXPECT_EQ(file[data + 1], 0xFF ^ data::PrjKey2ForZero);
    EXPECT_TRUE(std::none_of(file.end() - 1024, file.end(), [](uint8_t b) { return b == 255; }));
  }
}

}  // namespace

namespace {

// The file on disk is written in chunks; it must be byte for byte the file built whole.
TEST_F(ProjectTest, SavedFileIsTheFileBuiltInMemory) {
  // The data lengths are 2, 0x300000 and 0x300002 bytes. The second is exactly 3 MiB and the third
  // goes one pair beyond it, so that the edges between chunks are exercised.
  for (uint32_t end : {0u, 0x2FFFFEu, 0x300000u}) {
    SCOPED_TRACE(end);
    for (uint32_t a = 0; a <= end; a += 4093) s.Data.DataBuf.Set(a, static_cast<uint8_t>(a >> 3));
    s.Data.ChipEndAdr = end;
    // Filler and keys come from the random source. Setting the seed back before the second build
    // makes both runs draw the same bytes; otherwise the files would differ in spite of equal
    // contents.
    const uint32_t seed = h.platform.seed;
    std::string error;
    ASSERT_TRUE(data::WriteProjectFile(s, dir.path() + "/c.qrp", error)) << error;
    h.platform.seed = seed;
    data::PrjSink built;
    data::BuildProjectFile(s, built);
    EXPECT_TRUE(ReadAll(dir.path() + "/c.qrp") == built);
  }
}

}  // namespace

namespace {

// The format, written down here on its own, apart from the program's table of fields: a
// project file as a list of fields, each appended by hand. Numbers are little-endian. A
// string is its length (a word), its bytes XORed with ((length & 0xFF) ^ 0x5A) | 0x80, and a
// 0 byte; texts are in GBK. Filler bytes are the random source's bytes modulo 255, and so are
// the two keys, where a draw of 0 gives 0x6B for the first and 0xD3 for the second.
struct FileValues {
  std::string chip = "24xx16";
  std::string product_gbk = "/data/\xB9\xCC\xBC\xFE.bin";  // "/data/固件.bin"
  uint16_t acc16 = 0x1357, crc16 = 0x2468, size_kb = 2, page = 16, spare_word = 0x0A0B;
  uint16_t erase = 200;
  uint32_t start = 0x10, end = 0x6FF, size = 0x700;
  uint8_t spare_byte = 0x21, family = 160, code = 0x22;
  std::array<uint8_t, 8> params{0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38};
  uint8_t protect = 0x41, spare4 = 0x42;
  uint32_t acc32 = 0x51525354;
  uint8_t spare2 = 0x61, spare3 = 0x62, opflags = 0x60, i2c = 0x64, dev = 0xA6;
  uint8_t id1 = 0x71, id2 = 0x72, aut = 1;
  uint16_t in = 777, out = 1234;
  uint8_t spd = 2, volt = 2, wrp = 1, sn_on = 1, pcsn = 1, order = 1, strsn = 1;
  std::string sn = "0x00ABCDEF", gain = "0x03", addr = "0x000006F0";
  uint8_t strsn_again = 1, numb_on = 1;
  uint32_t numb = 4321;
};

// Pair k of the data holds bytes 2 * start + 2k and 2 * start + 2k + 1, for k from 0 while
// k <= (end - start) / 2 - start.
uint64_t PairsOfTheFormat(uint32_t start, uint32_t end) {
  // The arithmetic is signed and 64 bits wide, so that a start beyond the end, or beyond half the
  // range, gives a negative number and not a huge unsigned one. For 0x10..0x6FF it is 0x377 - 0x10
  // = 0x367, hence 0x368 pairs.
  const int64_t last = (int64_t{end} - start) / 2 - start;
  return last >= 0 ? static_cast<uint64_t>(last + 1) : 0;
}

// A value that depends on the address, so that shifted or swapped pairs are noticed. adr * 13
// repeats every 256 bytes, and adr >> 7 moves the pattern on by one for each 128.
uint8_t DataByte(uint64_t adr) {
  return static_cast<uint8_t>(adr * 13 + (adr >> 7));
}

// `v` with the sums a file of it holds: over [0, end - start] of the buffer as the file's
// data leave it, erased but for the pairs.
FileValues Summed(FileValues v) {
  // The end must not lie before the start, or the image would be empty and its last index would
  // wrap. For 0x10..0x6FF the image has 0x6F0 bytes, of which the pairs fill 0x20 to 0x6EF; the
  // first 0x20 stay 0xFF and count in the sums as such.
  std::vector<uint8_t> image(v.end - v.start + 1, 0xFF);
  const uint64_t first = 2 * uint64_t{v.start};
  for (uint64_t a = first; a < first + 2 * PairsOfTheFormat(v.start, v.end); ++a) {
    // With an even end and a start of 0 the last pair reaches one byte past the image, which
    // belongs to the file but not to the sums.
    if (a < image.size()) image[a] = DataByte(a);
  }
  v.acc32 = base::ByteSum32(image, 0, image.size() - 1);
  v.acc16 = static_cast<uint16_t>(v.acc32);
  v.crc16 = base::FrameCheck16(image, 0, image.size() - 1);
  return v;
}

// Builds a file field by field and notes where each field begins. The tests use these offsets to
// cut or damage a file at a chosen place without working out the length of what comes before.
class FileBytes {
 public:
  explicit FileBytes(uint8_t random_from) : random_(random_from) {}

  void Byte(uint8_t v) {
    Start();
    bytes.push_back(v);
  }
  void Word(uint16_t v) {
    Start();
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void DWord(uint32_t v) {
    Start();
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void String(std::string_view raw) {
    Start();
    const auto n = static_cast<uint16_t>(raw.size());
    bytes.push_back(static_cast<uint8_t>(n));
    bytes.push_back(static_cast<uint8_t>(n >> 8));
    // For the 13 characters of the signature this gives (0x0D ^ 0x5A) | 0x80 = 0xD7. Only the low
    // byte of the length enters into it.
    const auto mask = static_cast<uint8_t>(((n & 0xFF) ^ 0x5A) | 0x80);
    for (char c : raw) bytes.push_back(static_cast<uint8_t>(c) ^ mask);
    bytes.push_back(0);
  }
  void Zeros(size_t n) {
    Start();
    bytes.insert(bytes.end(), n, 0);
  }
  void Filler(size_t n) {
    Start();
    for (size_t i = 0; i < n; ++i) bytes.push_back(Draw());
  }
  // The draw goes through the same counter as the filler, so the keys depend on how many filler
  // bytes came before them.
  uint8_t Key(uint8_t for_zero) {
    const uint8_t k = Draw();
    Byte(k == 0 ? for_zero : k);
    return bytes.back();
  }
  void Start() { starts.push_back(bytes.size()); }

  std::vector<uint8_t> bytes;
  std::vector<size_t> starts;  // where each field begins
  size_t section = 0;          // where the data section's name begins
  size_t data = 0;             // where the data begin

 private:
  // The counter is a single byte and wraps from 255 to 0. Both of these draws give 0, so two zeros
  // follow each other in a long filler, just as when CountingRandom's bytes are taken modulo 255.
  uint8_t Draw() { return static_cast<uint8_t>(random_++ % 255); }
  uint8_t random_;
};

// Appends the fields up to the section name. Their order and widths are the format itself, so a
// line moved here has to match a change in the program. The filler adds up to 90 bytes whatever
// the values are, and therefore WholeFile's keys depend only on the starting value of the random
// bytes.
void Head(const FileValues& v, FileBytes& f) {
  f.Byte(0xA5);
  f.Byte(0x5A);
  f.String("VarnixPJV1-NX");
  f.Filler(6);
  f.String(v.chip);
  f.String(v.product_gbk);
  f.Word(v.acc16);
  f.Word(v.crc16);
  f.Zeros(12);
  f.Word(v.size_kb);
  f.Word(v.page);
  f.Word(v.spare_word);
  f.Zeros(8);
  f.Word(v.erase);
  f.DWord(v.start);
  f.DWord(v.end);
  f.DWord(v.size);
  f.Zeros(12);
  f.Filler(4);
  f.Byte(v.spare_byte);
  f.Byte(v.family);
  f.Byte(v.code);
  for (uint8_t p : v.params) f.Byte(p);
  f.Byte(v.protect);
  f.Byte(v.spare4);
  f.Zeros(2);
  f.DWord(v.acc32);
  f.Filler(32);
  f.Byte(v.spare2);
  f.Byte(v.spare3);
  f.Byte(v.opflags);
  f.Byte(v.i2c);
  f.Byte(v.dev);
  f.Zeros(1);
  f.Byte(v.id1);
  f.Byte(v.id2);
  f.Byte(v.aut);
  f.Word(v.in);
  f.Word(v.out);
  f.Zeros(2);
  f.Byte(v.spd);
  f.Byte(v.volt);
  f.Zeros(2);
  f.Byte(v.wrp);
  f.Zeros(4);
  f.Filler(32);
  f.Byte(v.sn_on);
  f.Byte(4);
  f.Byte(v.pcsn);
  f.Zeros(1);
  f.Byte(v.order);
  f.Byte(v.strsn);
  f.String(v.sn);
  f.String("0x00000000");
  f.String(v.gain);
  f.String(v.addr);
  f.Byte(v.strsn_again);
  f.Zeros(1);
  f.Byte(v.numb_on);
  f.DWord(v.numb);
  f.Zeros(2);
  f.Filler(16);
  f.section = f.bytes.size();
  f.String("MAINFL");
}

// The whole file: head, keys, the data pairs under the keys, 1024 bytes of end filler.
std::vector<uint8_t> WholeFile(const FileValues& v, uint8_t random_from = 7,
                               FileBytes* out = nullptr) {
  FileBytes f(random_from);
  Head(v, f);
  // Starting from 7, and after the 90 filler bytes of the head, the keys are 97 and 98, or 0x61
  // and 0x62. For the default values the first pair holds bytes 0x20 and 0x21, which are 0xA0 and
  // 0xAD and are stored as 0xC1 and 0xCF.
  const uint8_t key1 = f.Key(0x6B);
  const uint8_t key2 = f.Key(0xD3);
  f.Start();
  f.data = f.bytes.size();
  const uint64_t first = 2 * uint64_t{v.start};
  for (uint64_t k = 0; k < PairsOfTheFormat(v.start, v.end); ++k) {
    f.bytes.push_back(DataByte(first + 2 * k) ^ key1);
    f.bytes.push_back(DataByte(first + 2 * k + 1) ^ key2);
  }
  f.Filler(1024);
  // Hands over the builder with its offsets, for tests that need to know where the fields and the
  // data begin.
  if (out) *out = f;
  return f.bytes;
}

// Random bytes counted up from a start, to see the filler and keys fall where they should.
class CountingRandom : public nxtest::FakePlatform {
 public:
  explicit CountingRandom(uint8_t from) : next(from) {}
  void RandomBytes(std::span<uint8_t> out) override {
    // next is one byte wide and goes from 255 back to 0, in step with the counter in FileBytes.
    // The two must count alike for the byte comparison with the hand-built file to hold.
    for (auto& b : out) b = next++;
  }
  uint8_t next;
};

// Each setting of FileValues and where a load puts it; the expected values are the file's,
// apart from those the loading itself changes, each said below.
struct Landed {
  const char* what;
  int64_t want;
  int64_t (*got)(const session::Session&);
};

// Pairs each expected value with a function that reads it from the session. All go through
// int64_t, so booleans, bytes and unsigned 32-bit numbers can be compared in one loop and a
// failure names its setting.
std::vector<Landed> LandedOf(const FileValues& v) {
  using S = const session::Session&;
  return {
      {"ChipAcc16", v.acc16, [](S s) -> int64_t { return s.Data.ChipAcc16; }},
      {"ChipCrc16", v.crc16, [](S s) -> int64_t { return s.Data.ChipCrc16; }},
      {"ChipSizeKB", v.size_kb, [](S s) -> int64_t { return s.Chip.ChipSizeKB; }},
      {"PageSize", v.page, [](S s) -> int64_t { return s.Chip.PageSize; }},
      {"SpareWord", v.spare_word, [](S s) -> int64_t { return s.SpareWord; }},
      {"EraseTime", v.erase, [](S s) -> int64_t { return s.Chip.EraseTime; }},
      {"ChipStartAdr", v.start, [](S s) -> int64_t { return s.Data.ChipStartAdr; }},
      {"ChipEndAdr", v.end, [](S s) -> int64_t { return s.Data.ChipEndAdr; }},
      {"ChipSize", v.size, [](S s) -> int64_t { return s.Chip.ChipSize; }},
      {"SpareByte", v.spare_byte, [](S s) -> int64_t { return s.Chip.SpareByte; }},
      {"ChipFamily", v.family, [](S s) -> int64_t { return s.Chip.ChipFamily; }},
      {"ChipCode", v.code, [](S s) -> int64_t { return s.Chip.ChipCode; }},
      {"ChipParams[0]", v.params[0], [](S s) -> int64_t { return s.Chip.ChipParams[0]; }},
      {"ChipParams[7]", v.params[7], [](S s) -> int64_t { return s.Chip.ChipParams[7]; }},
      {"EepromProtect", v.protect, [](S s) -> int64_t { return s.EepromProtect; }},
      {"SpareByte4", v.spare4, [](S s) -> int64_t { return s.SpareByte4; }},
      {"ChipAcc32", v.acc32, [](S s) -> int64_t { return s.Data.ChipAcc32; }},
      {"SpareByte2", v.spare2, [](S s) -> int64_t { return s.SpareByte2; }},
      {"SpareByte3", v.spare3, [](S s) -> int64_t { return s.SpareByte3; }},
      // The voltage is chosen after the flags are loaded, and sets its own flag.
      {"OpFlags", v.opflags | session::kOpFlag18V, [](S s) -> int64_t { return s.OpFlags; }},
      {"I2cAddrMode", v.i2c, [](S s) -> int64_t { return s.Chip.I2cAddrMode; }},
      {"DevAddress", v.dev, [](S s) -> int64_t { return s.Chip.DevAddress; }},
      {"IdByte1", v.id1, [](S s) -> int64_t { return s.Chip.IdByte1; }},
      {"IdByte2", v.id2, [](S s) -> int64_t { return s.Chip.IdByte2; }},
      {"CheckBoxAut", v.aut, [](S s) -> int64_t { return s.Ctl.CheckBoxAut.Checked; }},
      {"SpinEditIn", v.in, [](S s) -> int64_t { return s.Ctl.SpinEditIn.Value; }},
      {"SpinEditOut", v.out, [](S s) -> int64_t { return s.Ctl.SpinEditOut.Value; }},
      {"RadioGroupSpd", v.spd, [](S s) -> int64_t { return s.Ctl.RadioGroupSpd.ItemIndex; }},
      {"RadioGpVolt", v.volt, [](S s) -> int64_t { return s.Ctl.RadioGpVolt.ItemIndex; }},
      {"CheckBoxSN", v.sn_on, [](S s) -> int64_t { return s.Ctl.CheckBoxSN.Checked; }},
      {"ChkBoxPCSN", v.pcsn, [](S s) -> int64_t { return s.Ctl.ChkBoxPCSN.Checked; }},
      {"SNOrderChk", v.order, [](S s) -> int64_t { return s.Ctl.SNOrderChk.Checked; }},
      {"ChkBoxStrSN", v.strsn_again, [](S s) -> int64_t { return s.Ctl.ChkBoxStrSN.Checked; }},
      {"ChkBoxNumb", v.numb_on, [](S s) -> int64_t { return s.Ctl.ChkBoxNumb.Checked; }},
      {"SpinEditNumb", v.numb, [](S s) -> int64_t { return s.Ctl.SpinEditNumb.Value; }},
      // Switching automatic detection and serial numbers on runs their click handling.
      {"SpinEditIn enabled", v.aut, [](S s) -> int64_t { return s.Ctl.SpinEditIn.Enabled; }},
      {"SNEdit enabled", v.sn_on, [](S s) -> int64_t { return s.Ctl.SNEdit.Enabled; }},
      // The full size comes from the catalogue, not from the file.
      {"ChipFullSize", 2048, [](S s) -> int64_t { return s.Chip.ChipFullSize; }},
      {"ChipSelected", 1, [](S s) -> int64_t { return s.ChipSelected; }},
      {"DataLoaded", 1, [](S s) -> int64_t { return s.DataLoaded; }},
  };
}

// A session that shows the file's chip, with every setting at other values than the file's.
void ShowChipOfTheFile(session::Session& s, const FileValues& v) {
  s.Ctl = session::Controls{};
  session::ResetSession(s);
  s.Ctl.MCUNameEdit.Text = v.chip;
  s.Chip.ChipName = v.chip;
  s.Ctl.CheckBoxAut.Checked = false;
  session::FollowAutoSwitch(s);
  s.Ctl.CheckBoxSN.Checked = false;
  session::FollowSerialSwitch(s);
}

TEST_F(ProjectTest, AFileBuiltByHandFromTheFormatLoadsEverySetting) {
  const FileValues v = Summed({});
  {
    ShowChipOfTheFile(s, v);
    s.Ctl.CheckBoxWRP.Checked = false;
    // Zeros over more than the file's range: bytes outside the pairs must turn into 0xFF, which
    // shows that the load erases the buffer first.
    s.Data.DataBuf.Fill(0, 0x4000, 0x00);
    ASSERT_TRUE(data::ReadProjectFile(s, Offer(WholeFile(v), Source::File)));
    EXPECT_TRUE(h.ui.error_boxes.empty());
    for (const Landed& c : LandedOf(v)) EXPECT_EQ(c.got(s), c.want) << c.what;
    EXPECT_EQ(s.Ctl.MCUNameEdit.Text, v.chip);
    EXPECT_EQ(s.Ctl.ProductEditX.Text, "/data/固件.bin");
    EXPECT_EQ(s.Ctl.SNEdit.Text, v.sn);
    EXPECT_EQ(s.Ctl.GainEdit.Text, v.gain);
    EXPECT_EQ(s.Ctl.AddrEdit.Text, v.addr);
    EXPECT_FALSE(s.Ctl.CheckBoxWRP.Checked);  // saved, never loaded back
    // The data in their pairs, and erased bytes on either side.
    const uint64_t first = 2 * uint64_t{v.start};
    const uint64_t end = first + 2 * PairsOfTheFormat(v.start, v.end);
    // The range 0x10..0x6FF puts the data at 0x20 to 0x6EF, since the first address is twice the
    // start. That is 0x368 pairs, or 0x6D0 bytes.
    ASSERT_EQ(end - first, 2u * 0x368);
    for (uint64_t a = 0; a < 0x4000; ++a) {
      ASSERT_EQ(s.Data.DataBuf.At(a), a >= first && a < end ? DataByte(a) : 0xFF) << a;
    }
  }
}

TEST(ProjectFormat, TheWriterWritesTheFileBuiltByHand) {
  const FileValues v = Summed({});
  nxtest::FakeUi ui;
  // The source starts at 7, like the WholeFile call below. With another start the filler and keys
  // would not agree, though the fields might.
  CountingRandom rng(7);
  nxtest::FakeSerialPort p1, p2;
  auto owner = std::make_unique<session::Session>(ui, rng, p1, p2);
  session::Session& s = *owner;
  auto& c = s.Ctl;
  c.MCUNameEdit.Text = v.chip;
  c.ProductEditX.Text = "/data/固件.bin";
  // The sums last shown are of another range: the file holds those of its data.
  s.Data.ChipAcc16 = static_cast<uint16_t>(v.acc16 + 1);
  s.Data.ChipCrc16 = static_cast<uint16_t>(v.crc16 + 1);
  s.Chip.ChipSizeKB = v.size_kb;
  s.Chip.PageSize = v.page;
  s.SpareWord = v.spare_word;
  s.Chip.EraseTime = v.erase;
  s.Data.ChipStartAdr = v.start;
  s.Data.ChipEndAdr = v.end;
  s.Chip.ChipSize = v.size;
  s.Chip.SpareByte = v.spare_byte;
  s.Chip.ChipFamily = v.family;
  s.Chip.ChipCode = v.code;
  s.Chip.ChipParams = v.params;
  s.EepromProtect = v.protect;
  s.SpareByte4 = v.spare4;
  // The byte sum is off by one as well, for the reason given above: the old sum must not find its
  // way into the file.
  s.Data.ChipAcc32 = v.acc32 + 1;
  s.SpareByte2 = v.spare2;
  s.SpareByte3 = v.spare3;
  s.OpFlags = v.opflags;
  s.Chip.I2cAddrMode = v.i2c;
  s.Chip.DevAddress = v.dev;
  s.Chip.IdByte1 = v.id1;
  s.Chip.IdByte2 = v.id2;
  c.CheckBoxAut.Checked = v.aut;
  c.SpinEditIn.Value = v.in;
  c.SpinEditOut.Value = v.out;
  c.RadioGroupSpd.ItemIndex = v.spd;
  c.RadioGpVolt.ItemIndex = v.volt;
  c.CheckBoxWRP.Checked = v.wrp;
  c.CheckBoxSN.Checked = v.sn_on;
  c.ChkBoxPCSN.Checked = v.pcsn;
  c.SNOrderChk.Checked = v.order;
  c.ChkBoxStrSN.Checked = v.strsn;
  c.SNEdit.Text = v.sn;
  c.GainEdit.Text = v.gain;
  c.AddrEdit.Text = v.addr;
  c.ChkBoxNumb.Checked = v.numb_on;
  c.SpinEditNumb.Value = static_cast<int>(v.numb);
  s.Data.DataBuf.FillAll(0xFF);
  // Bytes 0 to 0x1F hold data here too, although the file's pairs begin at 0x20. The expected sums
  // count them as 0xFF, so the comparison holds only if the writer sums the data as a load will
  // leave them and not as the buffer has them.
  for (uint64_t a = 0; a < 0x4000; ++a) s.Data.DataBuf.Set(a, DataByte(a));

  data::PrjSink built;
  data::BuildProjectFile(s, built);
  const auto by_hand = WholeFile(v, 7);
  ASSERT_EQ(built.size(), by_hand.size());
  for (size_t i = 0; i < by_hand.size(); ++i) ASSERT_EQ(built[i], by_hand[i]) << "offset " << i;
}

// A loaded value is limited to what its control can hold; a box is ticked by any byte but 0;
// of the box the file holds twice, the later copy counts.
TEST_F(ProjectTest, LoadedValuesAreLimitedToTheirControls) {
  struct Case {
    const char* what;
    void (*put)(FileValues&);
    int64_t want;
    int64_t (*got)(const session::Session&);
  };
  using S = const session::Session&;
  // The cases give the limits: insertion time 300 to 1500, removal time 300 to 2000, count up to
  // 1000000, clock item up to 3 and voltage item up to 2. In the last case the earlier copy stays
  // 1 and the later is 0, so the box must end up clear.
  const Case cases[] = {
      {"insertion time below", [](FileValues& v) { v.in = 100; }, 300,
       [](S t) -> int64_t { return t.Ctl.SpinEditIn.Value; }},
      {"insertion time above", [](FileValues& v) { v.in = 60000; }, 1500,
       [](S t) -> int64_t { return t.Ctl.SpinEditIn.Value; }},
      {"removal time below", [](FileValues& v) { v.out = 299; }, 300,
       [](S t) -> int64_t { return t.Ctl.SpinEditOut.Value; }},
      {"removal time above", [](FileValues& v) { v.out = 2001; }, 2000,
       [](S t) -> int64_t { return t.Ctl.SpinEditOut.Value; }},
      {"count above", [](FileValues& v) { v.numb = 0xFFFFFFFF; }, 1000000,
       [](S t) -> int64_t { return t.Ctl.SpinEditNumb.Value; }},
      {"clock item", [](FileValues& v) { v.spd = 200; }, 3,
       [](S t) -> int64_t { return t.Ctl.RadioGroupSpd.ItemIndex; }},
      {"voltage item", [](FileValues& v) { v.volt = 9; }, 2,
       [](S t) -> int64_t { return t.Ctl.RadioGpVolt.ItemIndex; }},
      {"box byte 7", [](FileValues& v) { v.numb_on = 7; }, 1,
       [](S t) -> int64_t { return t.Ctl.ChkBoxNumb.Checked; }},
      {"box held twice", [](FileValues& v) { v.strsn_again = 0; }, 0,
       [](S t) -> int64_t { return t.Ctl.ChkBoxStrSN.Checked; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileValues v;
    c.put(v);
    v = Summed(v);
    ShowChipOfTheFile(s, v);
    ASSERT_TRUE(data::ReadProjectFile(s, Rewrite("limits.qrp", WholeFile(v))));
    EXPECT_EQ(c.got(s), c.want);
  }
}

// All that a refused load must leave as it was: the settings, the chip, the flags, the
// controls the chip change and the click handling set, and the data buffer.
struct SessionMark {
  ProjectState settings;
  std::string chip_name, caption, panel0, source;
  uint32_t full_size, size_kb, page, file_start, file_end, channel_end;
  int32_t spare_word;
  uint16_t erase;
  uint8_t selected, loaded, spare_byte, i2c, dev, id1, id2;
  bool in_enabled, sn_enabled, wrp;
  uint32_t touched_first, touched_end;
  size_t data_hash;
  bool operator==(const SessionMark&) const = default;
};

SessionMark MarkOf(const session::Session& s) {
  const auto& d = s.Data;
  // The data are compared by the bounds of the touched part and a hash of its bytes, which spares
  // the test a copy of the buffer for each mark. Equal hashes do not strictly prove equal bytes,
  // but a changed byte is very unlikely to go unnoticed.
  const auto touched =
      d.DataBuf.View(d.DataBuf.TouchedFirst(), d.DataBuf.TouchedEnd() - d.DataBuf.TouchedFirst());
  return {Snapshot(s),
          s.Chip.ChipName,
          s.Ctl.lbFlashSize.Caption,
          s.Ctl.StatusPanels[0],
          s.Rec.DataSource,
          s.Chip.ChipFullSize,
          s.Chip.ChipSizeKB,
          s.Chip.PageSize,
          d.FileStartAdr,
          d.FileEndAdr,
          s.Ch[0].EndAdr,
          s.SpareWord,
          s.Chip.EraseTime,
          s.ChipSelected,
          s.DataLoaded,
          s.Chip.SpareByte,
          s.Chip.I2cAddrMode,
          s.Chip.DevAddress,
          s.Chip.IdByte1,
          s.Chip.IdByte2,
          s.Ctl.SpinEditIn.Enabled,
          s.Ctl.SNEdit.Enabled,
          s.Ctl.CheckBoxWRP.Checked,
          d.DataBuf.TouchedFirst(),
          d.DataBuf.TouchedEnd(),
          std::hash<std::string_view>{}(
              {reinterpret_cast<const char*>(touched.data()), touched.size()})};
}

class RefusedLoadTest : public ProjectTest {
 protected:
  // Loads `file` through the menu command and expects the session as it was; gives the one
  // refusal the operator was shown, a box's text or the log line after the load's own.
  std::string LoadRefused(const std::vector<uint8_t>& file, Source how = Source::File) {
    // The mark and both counts are taken before the load, since everything expected below is
    // relative to them. A test can thus refuse many files in a row on the same session.
    const SessionMark before = MarkOf(s);
    const size_t boxes = h.ui.error_boxes.size();
    const size_t lines = s.Log.Lines().size();
    h.ui.next_file = Offer(file, how);
    data::LoadFromQuorixProjectClick(s);
    EXPECT_TRUE(MarkOf(s) == before);
    // One new box means that its text is the refusal. Without a new box the refusal must be the
    // second of two new log lines. The text is handed back so that each test can check the reason.
    if (h.ui.error_boxes.size() == boxes + 1) {
      // A damaged file is told in the log as well; a file that cannot be read only in the box.
      const bool told = s.Log.Lines().back().ends_with(h.ui.error_boxes.back());
      EXPECT_EQ(s.Log.Lines().size(), lines + (told ? 2 : 1));
      return h.ui.error_boxes.back();
    }
    EXPECT_EQ(h.ui.error_boxes.size(), boxes);
    EXPECT_EQ(s.Log.Lines().size(), lines + 2);
    return s.Log.Lines().back();
  }
};

TEST_F(RefusedLoadTest, AFileCutAtAnyFieldOrInsideTheDataChangesNothing) {
  SetUpProject(s);
  FileValues v;
  v.start = 0;
  // 0x6FF with a start of 0 makes 0x380 pairs, 0x700 bytes, with no byte beyond the range.
  v.end = v.size - 1;
  v = Summed(v);
  FileBytes layout(7);
  const auto whole = WholeFile(v, 7, &layout);
  std::vector<size_t> cuts;
  for (size_t at : layout.starts) {
    // The starts are in ascending order, so the loop can stop at the data. The very first cut
    // leaves an empty file. The one after the second key's only byte leaves a complete head with
    // no data.
    if (at >= layout.data) break;
    cuts.push_back(at);
    cuts.push_back(at + 1);  // inside the field, or the first byte of the next
  }
  const size_t data_bytes = 2 * PairsOfTheFormat(v.start, v.end);
  for (size_t in_data : {size_t{1}, size_t{2}, size_t{999}, data_bytes - 1}) {
    cuts.push_back(layout.data + in_data);
  }
  for (size_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const std::string said = LoadRefused({whole.begin(), whole.begin() + static_cast<long>(cut)});
    EXPECT_NE(said.find("Read beyond end of file"), std::string::npos) << said;
  }
  // The whole data without the end filler is a whole project: it loads, over the same session.
  const SessionMark before = MarkOf(s);
  const size_t lines = s.Log.Lines().size();
  h.ui.next_file = Rewrite(
      "whole.qrp", {whole.begin(), whole.begin() + static_cast<long>(layout.data + data_bytes)});
  data::LoadFromQuorixProjectClick(s);
  // The project names another chip than the one set up, so a load that works has to change the
  // mark. This also shows that the refusals above were not due to the file itself.
  EXPECT_FALSE(MarkOf(s) == before);
  EXPECT_EQ(s.Ctl.MCUNameEdit.Text, v.chip);
  EXPECT_EQ(s.DataLoaded, 1);
  // The project's data take the place of the earlier data: the chip change warns of none dropped.
  for (const std::string& line : LogFrom(lines)) {
    EXPECT_EQ(line.find(chips::text::kDataDropped), std::string::npos) << line;
  }
}

// A pipe's reads may wait for ever: only a regular file is read, whole as it is.
TEST_F(RefusedLoadTest, AWholeProjectBehindAPipeIsRefusedAndChangesNothing) {
  SetUpProject(s);
  FileValues v;
  v.start = 0;
  v.end = v.size - 1;
  // The sums were not made to fit here, yet the message must be the one for a file that is not a
  // regular one: the refusal comes before the contents are judged.
  const std::string said = LoadRefused(WholeFile(v), Source::Pipe);
  EXPECT_NE(said.find(": 不是普通文件"), std::string::npos) << said;
}

// A flipped bit in a field or in the data must not program wrong bytes: a file whose fields
// no save can give, or whose data are not those its sums were taken of, is refused whole.
TEST_F(RefusedLoadTest, AFileWithImpossibleFieldsOrDataUnlikeItsSumsChangesNothing) {
  SetUpProject(s);
  FileValues good;  // 0x700 bytes of a 24xx16, 2048 bytes
  good.start = 0;
  good.end = good.size - 1;
  // The sums are worked out once, for the good file. The cases change a field afterwards without
  // summing again, so a changed sum stays wrong and a changed range is judged with the old sums in
  // place.
  good = Summed(good);
  FileBytes layout(7);
  WholeFile(good, 7, &layout);
  struct Case {
    const char* what;
    void (*change)(FileValues&);
    size_t flip;  // a byte of the file from the data's first key on, else 0
    const char* why;
  };
  // Where a file has several faults, the text shows which check speaks first: in the second case
  // size and end are both 4095, and the size is named. An end of 0x800 is one past the chip's last
  // address, 0x7FF. Changing acc32 by 0x10000 leaves its low 16 bits equal to acc16, so only a
  // comparison of the full 32 bits finds it.
  const Case cases[] = {
      {"size 0", [](FileValues& v) { v.size = 0; }, 0, "芯片容量为0"},
      {"size beyond the chip", [](FileValues& v) { v.size = v.end = 0xFFF; }, 0,
       "芯片容量4095字节大于芯片的2048字节"},
      {"end beyond the chip", [](FileValues& v) { v.end = 0x800; }, 0,
       "芯片范围0x000000..0x000800超出芯片的2048字节"},
      {"start after end", [](FileValues& v) { v.start = 0x10, v.end = 0xF; }, 0,
       "芯片范围0x000010..0x00000f超出芯片的2048字节"},
      {"family", [](FileValues& v) { v.family = 176; }, 0,
       "芯片类型代码176不是芯片24xx16的代码160"},
      {"byte sum", [](FileValues& v) { v.acc32 ^= 0x10000; }, 0, "数据与文件中的校验和不符"},
      {"16-bit sum", [](FileValues& v) { v.acc16 ^= 1; }, 0, "数据与文件中的校验和不符"},
      {"check value", [](FileValues& v) { v.crc16 ^= 0x8000; }, 0, "数据与文件中的校验和不符"},
      {"first key", nullptr, 0, "数据与文件中的校验和不符"},
      {"second key", nullptr, 1, "数据与文件中的校验和不符"},
      {"first data byte", nullptr, 2, "数据与文件中的校验和不符"},
      {"last data byte", nullptr, 2 + 0x6FF, "数据与文件中的校验和不符"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileValues v = good;
    if (c.change) c.change(v);
    auto file = WholeFile(v, 7);
    // A case without a change function flips one bit. This is decided by the null pointer and not
    // by flip, as 0 is a valid place: the first key. Counting starts at the keys, so 2 is the
    // first data byte and 2 + 0x6FF the last. A bit flipped in a key alters every second byte of
    // the data.
    if (!c.change) file[layout.data - 2 + c.flip] ^= 0x01;
    const std::string said = LoadRefused(file);
    EXPECT_TRUE(said.starts_with(std::string("工程文件已损坏（") + c.why)) << said;
    EXPECT_TRUE(said.ends_with("），文件未加载！")) << said;
  }
  // The same file unchanged loads.
  h.ui.next_file = Rewrite("good.qrp", WholeFile(good, 7));
  data::LoadFromQuorixProjectClick(s);
  EXPECT_EQ(s.DataLoaded, 1);
  EXPECT_EQ(s.Ctl.MCUNameEdit.Text, good.chip);
}

TEST_F(RefusedLoadTest, GarbageAfterAValidHeaderChangesNothing) {
  SetUpProject(s);
  const FileValues v;
  FileBytes layout(7);
  const auto whole = WholeFile(v, 7, &layout);
  // The section begins with the length word of its name, so the byte there must be 6, for
  // "MAINFL". This guards the offset before files are cut at it.
  ASSERT_EQ(whole[layout.section], 6);
  struct Case {
    const char* what;
    size_t keep;
  };
  const Case cases[] = {
      {"after the header bytes", 2},
      {"after the signature", 2 + 2 + 13 + 1},
      {"in place of the data section", layout.section},
  };
  // The seed is fixed and the standard defines this generator's output, so the garbage is the same
  // in each run and a failure can be repeated.
  std::mt19937 rng(21);
  for (const Case& c : cases) {
    for (size_t garbage : {size_t{1}, size_t{64}, size_t{5000}}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(garbage) + " bytes");
      std::vector<uint8_t> file(whole.begin(), whole.begin() + static_cast<long>(c.keep));
      for (size_t i = 0; i < garbage; ++i) file.push_back(static_cast<uint8_t>(rng()));
      const std::string said = LoadRefused(file);
      // Which refusal appears depends on the garbage: a random length word may run past the end,
      // or a wrong signature or section name is read. Each of the three is a proper answer; what
      // matters is that the session stays as it was.
      EXPECT_TRUE(said.find("Read beyond end of file") != std::string::npos ||
                  said == "> File is not the Quorix_NX Project file!" ||
                  said == "> Data is Corrupted 2!")
          << said;
    }
  }
}

TEST_F(RefusedLoadTest, PairsOutsideTheBufferChangeNothing) {
  SetUpProject(s);
  FileValues v;
  v.chip = kChip;  // the chip shown: the file's range stands
  v.start = 0;
  v.end = 0x8200000;
  FileBytes f(7);
  Head(v, f);
  // Only the keys follow the head, with no data at all. A load that began to read the 0x4100001
  // pairs would report the end of the file, so the message about the buffer also shows that the
  // range is checked before the data are read.
  f.Key(0x6B);
  f.Key(0xD3);
  EXPECT_NE(LoadRefused(f.bytes).find("outside the data buffer"), std::string::npos);
}

}  // namespace
