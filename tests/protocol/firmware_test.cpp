// Firmware image files from the image tool, read by the program, sent to units in the same
// process; and units that program chips on their own and report.
#include "data/firmware.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "core/firmware_image.h"
#include "core/wire.h"
#include "link/firmware_upgrade.h"
#include "rig.h"
#include "support/temp_dir.h"

namespace {

using namespace nx;

// Byte i is (i * 31 + 7) mod 256, so bytes 0, 1 and 9 are 7, 38 and 30. As 31 is odd, all 256
// values occur before the pattern repeats. The same size gives the same bytes, which lets a test
// rebuild what Image packed.
std::vector<uint8_t> Content(size_t size) {
  std::vector<uint8_t> c(size);
  for (size_t i = 0; i < size; ++i) c[i] = static_cast<uint8_t>(i * 31 + 7);
  return c;
}

// The version goes in without its "V"; a loaded image shows it as "V3.10". A refusal by the tool
// fails the test here, but the empty vector is still returned and the caller goes on.
std::vector<uint8_t> Image(const std::string& version, size_t content_size = 3000) {
  std::string error;
  auto image = sim::MakeFirmwareImage(version, Content(content_size), error);
  EXPECT_FALSE(image.empty()) << error;
  return image;
}

// The stored sum at the end of a file, recomputed after a change.
void Resum(std::vector<uint8_t>& f) {
  // In a file of 100 bytes the sum sits at 96 and covers bytes 0 to 7 and 10 to 95. The file needs
  // at least 14 bytes, or at - 10 wraps round.
  const size_t at = f.size() - 4;
  uint32_t sum = sim::Sum32(std::span(f).first(8)) + sim::Sum32(std::span(f).subspan(10, at - 10));
  sim::Put32(&f[at], sum);
}

class FirmwareFile : public ::testing::Test {
 protected:
  std::string Write(const std::vector<uint8_t>& bytes) {
    const std::string path = dir.path() + "/VRxNXPlus.VFR";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller reads the path. Each call replaces the file of the call before.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The outcome, which the file decides and not the value held before.
  bool Load(const std::vector<uint8_t>& bytes) {
    const std::string path = Write(bytes);
    // Loading once from false and once from true catches a loader that leaves the flag alone on a
    // bad file; from false alone, that would look like a proper refusal.
    s.FirmwareLoaded = false;
    data::LoadFirmwareImage(s, path);
    const bool loaded = s.FirmwareLoaded;
    s.FirmwareLoaded = true;
    data::LoadFirmwareImage(s, path);
    EXPECT_EQ(s.FirmwareLoaded, loaded) << "the value held before decided";
    return loaded;
  }

  nxtest::TempDir dir;
  nxtest::Harness h;
  // Refers into h, so h must stay declared before it.
  session::Session& s = h.s;
};

TEST_F(FirmwareFile, AGoodImageLoadsWithItsVersionAddressesAndUnmaskedPayload) {
  // Packed separately from the file, with the same content and the full version text, to give the
  // payload expected after unmasking.
  sim::Firmware fw{"V3.10", Content(3000)};
  const auto payload = sim::PackFirmware(fw);
  ASSERT_TRUE(Load(Image("3.10")));
  EXPECT_EQ(std::string(s.Fw.FwVersion.data()), "V3.10");
  EXPECT_EQ(s.Fw.FwVersion[31], 0);
  EXPECT_EQ(s.Fw.FwBase, 0x2000);
  EXPECT_EQ(s.Fw.FwLength, payload.size());
  // Each address holds two payload bytes, so the end address moves by half the byte count.
  EXPECT_EQ(s.Fw.FwEnd, 0x2000 + payload.size() / 2);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), s.Fw.FwImage.begin()));
  EXPECT_TRUE(h.ui.info_boxes.empty() && h.ui.error_boxes.empty());
}

TEST_F(FirmwareFile, TheLargestImageTheToolMakesStillLoads) {
  // The tool's limit and the loader's 64 KB limit must agree: the largest content still loads, and
  // one byte more is refused by the tool with an error text.
  const auto image = Image("3.10", sim::kMaxFirmwareContent);
  EXPECT_LE(image.size(), 65536u);
  EXPECT_TRUE(Load(image));
  std::string error;
  EXPECT_TRUE(sim::MakeFirmwareImage("3.10", Content(sim::kMaxFirmwareContent + 1), error).empty());
  EXPECT_FALSE(error.empty());
}

TEST_F(FirmwareFile, PayloadBytesBeyondTheKeyAreaAreStoredInTheClear) {
  sim::FirmwareFileParts parts;
  parts.version = "V1.00";
  parts.payload = Content(4096);
  // 0x2800 - 0x2000 is 2048 addresses, or 4096 bytes: exactly the payload's length.
  parts.fw_end = 0x2800;
  const auto file = sim::BuildFirmwareFile(parts);
  // The payload starts at file byte 3346, so its byte 3240 is file byte 6586. From there the
  // stored bytes equal the plain ones.
  for (size_t t = 3240; t < 3244; ++t) EXPECT_EQ(file[3346 + t], parts.payload[t]) << t;
  EXPECT_NE(file[3346 + 3236], parts.payload[3236]);  // masked by the key area
  ASSERT_TRUE(Load(file));
  EXPECT_TRUE(std::equal(parts.payload.begin(), parts.payload.end(), s.Fw.FwImage.begin()));
}

TEST_F(FirmwareFile, BadFilesLoadSilentlyAsNotLoaded) {
  const auto good = Image("3.10");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.begin() + 100)});
  // With the last byte gone, the four bytes taken as the sum start one byte too early.
  cases.push_back({"cut before its sum", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  auto longer = good;
  // One byte over the limit of 65536.
  longer.resize(65537, 0);
  cases.push_back({"longer than 64 KB", longer});
  auto sig = good;
  sig[3] ^= 0x20;  // "VR2X..."
  // With the sum made right again, only the signature can cause the refusal. The later cases that
  // call Resum isolate their field in the same way.
  Resum(sig);
  cases.push_back({"wrong signature", sig});
  auto sum = good;
  sum[sum.size() - 4] += 1;
  cases.push_back({"sum off by one", sum});
  auto counted = good;
  // The sum is left as it was, so this change must be caught by the sum.
  counted[20] ^= 1;
  cases.push_back({"a counted byte changed", counted});
  auto length = good;
  // The values at 34 and 40 are stored XORed with the one at 32, so writing x ^ m there stores x.
  const uint16_t m = sim::Get16(&length[32]);
  // 0xFFF0 is 65520 bytes, which cannot fit behind byte 3346 in a file of at most 65536.
  sim::Put16(&length[40], 0xFFF0 ^ m);
  Resum(length);
  cases.push_back({"payload length past the file", length});
  auto end = good;
  sim::Put16(&end[34], 0x2000 ^ m);
  Resum(end);
  cases.push_back({"firmware ending at its first address", end});
  // Two image bytes to each address from 0x2000; past the payload lie the file's other bytes.
  const size_t payload = ((sim::Get16(&good[40]) ^ m) + 15u) / 16 * 16;
  auto beyond = good;
  // One address too far: a payload of 3008 bytes fills 1504 addresses and ends at 0x25E0, so this
  // would store 0x25E1.
  sim::Put16(&beyond[34], static_cast<uint16_t>(0x2000 + payload / 2 + 1) ^ m);
  Resum(beyond);
  cases.push_back({"firmware ending beyond its payload", beyond});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Load(c.bytes));
  }
  EXPECT_TRUE(h.ui.info_boxes.empty() && h.ui.error_boxes.empty());
  // A firmware that ends with its payload's last byte is whole.
  auto whole = good;
  sim::Put16(&whole[34], static_cast<uint16_t>(0x2000 + payload / 2) ^ m);
  Resum(whole);
  EXPECT_EQ(Load(whole), 1);
  // The bytes not counted in the sum may be anything.
  auto free = good;
  // No Resum here: the stored sum must still match after bytes 8 and 9 change.
  free[8] ^= 0xFF;
  free[9] ^= 0x55;
  EXPECT_TRUE(Load(free));
}

TEST_F(FirmwareFile, AFileThatCannotBeReadIsTheSystemsErrorAndChangesNothing) {
  // Unlike a bad file, an unreadable one brings up one error box with the system's text, and the
  // flag keeps its value.
  s.FirmwareLoaded = 0;
  data::LoadFirmwareImage(s, dir.path() + "/absent/VRxNXPlus.VFR");
  EXPECT_EQ(s.FirmwareLoaded, 0);
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_NE(h.ui.error_boxes[0].find("No such file or directory"), std::string::npos);
}

TEST_F(FirmwareFile, VersionsCompareAfterTheFirstBlankAndV) {
  ASSERT_TRUE(Load(Image("1.05")));
  struct Case {
    std::string text;
    // The exact result is checked: 3 for older, 0 for everything else.
    uint8_t older;
  };
  // The loaded version is 1.05. "1.04" is older at its last digit, while "1.10" is newer at the
  // first digit after the point. The explicit length of 20 keeps the zero byte and the text behind
  // it in the string.
  const Case cases[] = {
      {"VarnixNX-Plus V1.04", 3},
      {"VarnixNX-Plus V1.05", 0},
      {"VarnixNX-Plus V1.10", 0},
      {"VarnixNX V0.9", 3},
      {"VarnixNX-Plus V1.0", 0},  // equal over the copied characters
      {"VarnixNX-Plus", 0},       // no " V": never older
      {"", 0},
      {"VarnixNX-Plus V", 0},
      {std::string("VarnixNX-Plus\0 V0.01", 20), 0},  // the text ends at its zero byte
      {"A V1.04 V9.99", 3},                           // the first " V" counts
      {"Plus V1.04" + std::string(40, 'x'), 3},       // at most 31 characters are copied
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(data::VersionIsOlder(s, c.text), c.older);
  }
  // The same text gave 3 above; without a loaded image nothing counts as older.
  s.FirmwareLoaded = 0;
  EXPECT_EQ(data::VersionIsOlder(s, "VarnixNX-Plus V1.04"), 0);
}

// Both units in the process, each told about the image the program loaded.
class FirmwareRig : public ::testing::Test {
 protected:
  // Checks the image straight from memory, without the file loader. A failed ASSERT leaves only
  // this helper, so the flag stays unset and the calling test goes on.
  void LoadImage(const std::string& version, size_t content = 3000) {
    const auto image = Image(version, content);
    ASSERT_TRUE(data::CheckFirmwareImage(s.Fw, image));
    s.FirmwareLoaded = 1;
    s.WorkDir = dir.path();
    // This file is no image; the image's content is already in s.Fw.
    std::ofstream(dir.path() + "/VRxNXPlus.VFR") << "here";
  }
  nxtest::TempDir dir;
  nxtest::Rig rig;
  session::Session& s = rig.s;
};

TEST_F(FirmwareRig, TheMenuUpgradesBothUnitsToTheImagesVersion) {
  LoadImage("3.10", 9000);  // several blocks
  link::DoFirmwareUpgrade1Click(s);
  ASSERT_GE(rig.Run(), 0);
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    // The text after << is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(rig.unit(n).Violations().empty()) << rig.unit(n).Violations().front();
    EXPECT_EQ(rig.unit(n).Upgrades(), 1);
    EXPECT_EQ(rig.unit(n).options.version, "3.10");
    EXPECT_EQ(rig.ChannelLines(n).back(), "操作成功！");
  }
  EXPECT_EQ(rig.Lines().at(2), "Firmware 1 Upgrade Completed!");
}

TEST_F(FirmwareRig, AnUpgradeCutShortIsNeverApplied) {
  LoadImage("3.10", 9000);
  // Replies count from zero, so 2 is the third.
  rig.unit1.faults.error_at = 2;  // the reply to the third block
  link::DoFirmwareUpgrade1Click(s);
  ASSERT_GE(rig.Run(), 0);
  EXPECT_EQ(rig.unit1.Upgrades(), 0);
  EXPECT_EQ(rig.unit1.options.version, "3.05");
  EXPECT_EQ(rig.ChannelLines(0).back(), "写Flash Memory错误！");
  // The channels are independent: the other unit finishes its upgrade although this one failed.
  EXPECT_EQ(rig.unit2.Upgrades(), 1);
  // The monitor's 0x8A does not complete it either.
  app::DoOffLineMonitor1Click(s);
  EXPECT_EQ(rig.unit1.Upgrades(), 0);
  EXPECT_EQ(rig.unit1.options.version, "3.05");
  EXPECT_TRUE(rig.unit1.Violations().empty());
}

TEST_F(FirmwareRig, StandAloneChipsReportTheirStagesAndCountsPerChannel) {
  nxtest::ChooseChip(s, "W25x05xx");
  nxtest::LoadPattern(s, 64 * 1024, 3);
  rig.LeaveUnidentified(0);
  rig.unit2.options.cycles = 5;
  // Chips count from zero here, so the third of five fails, which leaves 4 OK and 1 NG.
  rig.unit2.options.cycle_fail_at = 2;
  rig.unit2.options.cycle_fail_code = 0x34;
  app::SpdBtnDownLoadClick(s);
  ASSERT_EQ(s.Ch[1].Busy, 1);
  ASSERT_GE(rig.Run(), 0);
  EXPECT_EQ(rig.unit2.PendingCycles(), 5);  // the download's 0x8A set it to work on its own
  app::DoOffLineMonitor1Click(s);
  // Starting the monitor neither adds to the chips still to do nor clears them.
  EXPECT_EQ(rig.unit2.PendingCycles(), 5);
  EXPECT_FALSE(rig.unit1.AddCycles(1));  // nothing downloaded there
  while (rig.unit2.RunCycle()) rig.Deliver();

  EXPECT_EQ(s.ChannelOk[1], 4);
  EXPECT_EQ(s.ChannelNg[1], 1);
  EXPECT_EQ(s.ChannelOk[0] + s.ChannelNg[0], 0);
  EXPECT_EQ(s.Ctl.StatusPanels[2], "烧写OK总数: 4");
  EXPECT_EQ(s.Ctl.StatusPanels[3], "烧写NG总数: 1");
  const auto lines = rig.ChannelLines(1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Channel 2 : Progrmming Completed : Failed : Error=0x34!"),
            1);
  EXPECT_EQ(lines.back(), "Channel 2 : OK=4, NG=1.");
  // The failed chip went through both stages too, hence 5 and not 4.
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(), "Channel 2 : Initial Programming Interface ...."), 5);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Channel 2 : Do Main Flash Programming...."), 5);
  EXPECT_FALSE(s.Ctl.GaugeBar2.Red);  // the last chip passed
  EXPECT_TRUE(rig.ChipMatchesBuffer(1, 64 * 1024));
  EXPECT_TRUE(rig.unit2.Violations().empty());

  // A control input asks for one chip more.
  EXPECT_TRUE(rig.unit2.AddCycles(1));
  while (rig.unit2.RunCycle()) rig.Deliver();
  // The totals run on from the first five chips instead of starting again.
  EXPECT_EQ(s.ChannelOk[1], 5);
  EXPECT_EQ(rig.ChannelLines(1).back(), "Channel 2 : OK=5, NG=1.");
}

}  // namespace
