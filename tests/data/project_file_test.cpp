#include "data/project_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/commands_production.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "chips/chip_options.h"
#include "data/data_summary.h"
#include "data_fixture.h"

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
  for (uint32_t a = 0; a < 0x10A00; ++a) d.DataBuf.Set(a, static_cast<uint8_t>(a * 7 + (a >> 9)));
  s.DataLoaded = 1;
  s.Ctl.ProductEditX.Text = "/data/固件.bin";
  d.FileStartAdr = 0;
  d.FileEndAdr = kChipSize - 1;
  data::ShowDataSummary(s);

  auto& c = s.Ctl;
  c.CheckBoxAut.Checked = true;
  app::CheckBoxAutClick(s);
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

class ProjectTest : public nxtest::DataTest {
 protected:
  std::string Save(session::Session& from, const std::string& name) {
    auto& ui = static_cast<nxtest::FakeUi&>(from.ui);
    ui.next_file = dir.path() + "/" + name;
    data::SaveToQuorixProjectClick(from);
    return *ui.next_file;
  }
  // A fresh program, as after a restart, that loads the file.
  std::unique_ptr<Harness> LoadFresh(const std::string& path) {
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
  EXPECT_EQ(b.Data.FileEndAdr, saved.end);
  EXPECT_TRUE(b.Ctl.SpinEditIn.Enabled);  // the click handling ran
  EXPECT_TRUE(b.Ctl.SNEdit.Enabled);
  const auto range = s.Data.DataBuf.Range(0, saved.end);
  const auto back = b.Data.DataBuf.Range(0, saved.end);
  EXPECT_TRUE(std::equal(range.begin(), range.end(), back.begin(), back.end()));
  EXPECT_TRUE(fresh->ui.error_boxes.empty());
  EXPECT_EQ(fresh->s.Log.Lines()[0], "> 14:05:09 Load Project file \"" + path + "\"");
}

TEST_F(ProjectTest, TwoSavesDifferByteForByteAndLoadAlike) {
  SetUpProject(s);
  const auto a = ReadAll(Save(s, "a.qrp"));
  const auto b = ReadAll(Save(s, "b.qrp"));
  ASSERT_EQ(a.size(), b.size());
  EXPECT_NE(a, b);
  auto fa = LoadFresh(dir.path() + "/a.qrp");
  auto fb = LoadFresh(dir.path() + "/b.qrp");
  EXPECT_EQ(Snapshot(fa->s), Snapshot(fb->s));
  EXPECT_EQ(Snapshot(fa->s), Snapshot(s));
  const auto ra = fa->s.Data.DataBuf.Range(0, kChipSize - 1);
  const auto rb = fb->s.Data.DataBuf.Range(0, kChipSize - 1);
  EXPECT_TRUE(std::equal(ra.begin(), ra.end(), rb.begin(), rb.end()));
}

TEST_F(ProjectTest, LoadOfTheChipShownRunsNoChipChangeAndTakesTheRangeFromTheFile) {
  SetUpProject(s);
  const std::string path = Save(s, "a.qrp");
  const uint32_t end = s.Data.ChipEndAdr;
  s.Data.ChipEndAdr = 0x1FF;
  const size_t mark = s.Log.Lines().size();
  h.ui.next_file = path;
  data::LoadFromQuorixProjectClick(s);
  EXPECT_EQ(s.Data.ChipEndAdr, end);
  for (size_t i = mark; i < s.Log.Lines().size(); ++i) {
    EXPECT_EQ(s.Log.Lines()[i].find("is selectd"), std::string::npos) << s.Log.Lines()[i];
  }
}

TEST_F(ProjectTest, LoadReplacesDataOfAnEarlierLargerFile) {
  SetUpProject(s);
  const std::string path = Save(s, "a.qrp");
  auto fresh = std::make_unique<Harness>();
  session::ResetSession(fresh->s);
  fresh->s.Data.DataBuf.Fill(0, kChipSize, 0x00);
  fresh->ui.next_file = path;
  data::LoadFromQuorixProjectClick(fresh->s);
  EXPECT_EQ(fresh->s.Data.ChipEndAdr, s.Data.ChipEndAdr);
  EXPECT_EQ(fresh->s.Data.DataBuf.At(kChipSize - 1), 0xFF);
}

TEST_F(ProjectTest, CancelledDialogsDoNothing) {
  SetUpProject(s);
  const size_t lines = s.Log.Lines().size();
  h.ui.next_file.reset();
  data::SaveToQuorixProjectClick(s);
  data::LoadFromQuorixProjectClick(s);
  EXPECT_EQ(s.Log.Lines().size(), lines);
  EXPECT_EQ(s.ChipSelected, 1);
  EXPECT_EQ(s.DataLoaded, 1);
  EXPECT_EQ(h.ui.filters[0].Filter, "All Quorix Project Files(*.QRP)|*.QRP");
  EXPECT_EQ(h.ui.filters[1].Filter, "All Quorix Project Files (*.QRP)|*.QRP");
}

TEST_F(ProjectTest, AFailedSaveKeepsThePreviousFile) {
  SetUpProject(s);
  std::filesystem::create_directories(dir.path() + "/taken.qrp/x");
  Save(s, "taken.qrp");
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_NE(h.ui.error_boxes[0].find("taken.qrp"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/taken.qrp/x"));
  EXPECT_EQ(h.ui.info_boxes.size(), 0u);
}

// Offsets of a saved file, counted from its parts.
struct Layout {
  size_t signature_last = 2 + 2 + 12;
  size_t section;  // the length word of "MAINFL"
  size_t data;     // the first pair
};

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
    uint8_t chip_selected;
  };
  const Case cases[] = {
      {"header 1", 0, "> Invalid File format for Quorix Project file!", 0},
      {"header 2", 1, "> Invalid File format for Quorix Project file!", 0},
      {"signature", l.signature_last, "> File is not the Quorix_NX Project file!", 0},
      {"section", l.section + 2 + 5, "> Data is Corrupted 2!", 1},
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
    EXPECT_EQ(fresh->s.ChipSelected, c.chip_selected);
    EXPECT_EQ(fresh->s.DataLoaded, 0);
    EXPECT_EQ(fresh->s.Data.DataBuf.At(0), 0xFF);
  }
}

TEST_F(ProjectTest, SignatureFailureChangesNothingButTheFlags) {
  SetUpProject(s);
  auto bad = ReadAll(Save(s, "a.qrp"));
  bad[LayoutOf(bad, 0).signature_last] ^= 0x01;
  const ProjectState before = Snapshot(s);
  const size_t lines = s.Log.Lines().size();
  h.ui.next_file = Rewrite("bad.qrp", bad);
  data::LoadFromQuorixProjectClick(s);
  EXPECT_EQ(Snapshot(s), before);
  EXPECT_EQ(s.Log.Lines().size(), lines + 2);
  EXPECT_EQ(s.Log.Lines().back(), "> File is not the Quorix_NX Project file!");
  EXPECT_EQ(s.ChipSelected, 0);
  EXPECT_EQ(s.DataLoaded, 0);
}

TEST_F(ProjectTest, TruncatedFileShowsTheInputOutputErrorAndLoadsNoData) {
  SetUpProject(s);
  const auto good = ReadAll(Save(s, "a.qrp"));
  const Layout l = LayoutOf(good, data::PrjPairCount(0, s.Data.ChipEndAdr));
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
  for (const Case& c :
       {Case{0, 0x8200000}, Case{0x80000000u, 0x7FFFFFFF}, Case{0x4100000, 0xFFFFFFF}}) {
    SCOPED_TRACE(c.end);
    s.Ctl.MCUNameEdit.Text.clear();  // no chip change to reset the range
    s.Data.ChipStartAdr = c.start;
    s.Data.ChipEndAdr = c.end;
    data::PrjSink file;
    data::BuildProjectFile(s, file);
    auto fresh = std::make_unique<Harness>();
    fresh->s.Data.DataBuf.Set(0, 0x42);
    data::ReadProjectFile(fresh->s, Rewrite("far.qrp", file));
    EXPECT_NE(fresh->s.Log.Lines().back().find("outside the data buffer"), std::string::npos);
    EXPECT_EQ(fresh->s.DataLoaded, 0);
    EXPECT_EQ(fresh->s.Data.DataBuf.At(0), 0x42);
    std::string error;
    EXPECT_FALSE(data::WriteProjectFile(s, dir.path() + "/never.qrp", error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/never.qrp"));
  }
}

TEST(ProjectFormat, StringsAreMaskedWithTheirLength) {
  data::PrjSink out;
  data::WritePrjString(out, "");
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0}));
  out.clear();
  data::WritePrjString(out, "AB");
  const uint8_t m = (2 ^ data::PrjStringMask) | data::PrjStringTopBit;
  EXPECT_EQ(out, (std::vector<uint8_t>{2, 0, static_cast<uint8_t>('A' ^ m),
                                       static_cast<uint8_t>('B' ^ m), 0}));
}

TEST(ProjectFormat, PairCountFollowsTheRange) {
  struct Case {
    uint32_t start, end;
    uint64_t pairs;
  };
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
    const size_t data = file.size() - 1024 - 2;
    EXPECT_EQ(file[data - 2], data::PrjKey1ForZero);
    EXPECT_EQ(file[data - 1], data::PrjKey2ForZero);
    EXPECT_EQ(file[data], 0x00 ^ data::PrjKey1ForZero);
    EXPECT_EQ(file[data + 1], 0xFF ^ data::PrjKey2ForZero);
    EXPECT_TRUE(std::none_of(file.end() - 1024, file.end(), [](uint8_t b) { return b == 255; }));
  }
}

}  // namespace

namespace {

// The file on disk is written in chunks; it must be byte for byte the file built whole.
TEST_F(ProjectTest, SavedFileIsTheFileBuiltInMemory) {
  for (uint32_t end : {0u, 0x2FFFFEu, 0x300000u}) {
    SCOPED_TRACE(end);
    for (uint32_t a = 0; a <= end; a += 4093) s.Data.DataBuf.Set(a, static_cast<uint8_t>(a >> 3));
    s.Data.ChipEndAdr = end;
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
