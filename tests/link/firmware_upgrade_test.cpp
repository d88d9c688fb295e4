// The upgrade over a loaded image: the blocks on the wire, the chain of replies, and
// who starts it (the menu and device discovery).
#include "link/firmware_upgrade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/supervision.h"
#include "base/firmware_keys.h"
#include "link/codec.h"
#include "link/discovery.h"
#include "link/packets.h"
#include "link/receive_path.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "support/wire_helpers.h"

namespace {

using namespace nx;
using nxtest::DecodeFrame;
using nxtest::Framed;

// An identification reply as a unit sends it.
std::vector<uint8_t> Identification(const std::string& text) {
  std::vector<uint8_t> p(24 + text.size() + 1, 0);
  p[0] = 0xA3;
  p[1] = 0xA5;
  p[2] = 0x35;
  p[3] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), p.begin() + 24);
  // The length byte leaves out the first eight bytes and is set before the two check bytes are
  // appended: "VarnixNX-Plus V3.05" has 19 letters, so p holds 24 + 19 + 1 = 44 bytes and p[6]
  // becomes 36.
  p[6] = static_cast<uint8_t>(p.size() - 8);
  const uint16_t check = base::FrameCheck16(p, 0, p.size() - 1);
  p.push_back(static_cast<uint8_t>(check));
  p.push_back(static_cast<uint8_t>(check >> 8));
  return Framed(p);
}

class Upgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    // Some tests call SetUp again for each row of their table. This resets the session, but the
    // fake ports keep what was written and the fake UI keeps its boxes, so those tests clear the
    // written lists themselves.
    session::ResetSession(s);
    h.platform.current_dir = dir.path();
    // The tests need only the file's presence, so its content is no image. The image itself is put
    // into the session below.
    std::ofstream(dir.path() + "/VRxNXPlus.VFR") << "present";
    h.port1.open = h.port2.open = true;
    // An image as the loader leaves it: payload byte i is i * 13 + (i >> 8).
    for (size_t i = 0; i < s.Fw.FwImage.size(); ++i) {
      // The second term keeps the 256-byte pages apart, since i * 13 alone repeats every 256
      // bytes: byte 0 is 0x00 and byte 0x100 is 0x01. A block taken from the wrong page therefore
      // shows up.
      s.Fw.FwImage[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
    }
    const std::string version = "V3.10";
    std::copy(version.begin(), version.end(), s.Fw.FwVersion.begin());
    // An address stands for two image bytes. The range from 0x2000 to 0x4000 is 0x2000 addresses,
    // hence 0x4000 bytes, and it makes eight blocks of 0x400 addresses.
    s.Fw.FwBase = 0x2000;
    s.Fw.FwEnd = 0x4000;
    s.Fw.FwLength = 0x4000;
    s.FirmwareLoaded = 1;
    s.WorkDir = dir.path();
  }
  // The at() call throws when fewer packets were written, so a missing packet fails the test
  // instead of reading past the list.
  std::vector<uint8_t> Packet(const nxtest::FakeSerialPort& port, size_t i) {
    return DecodeFrame(port.written.at(i));
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    // Drops the time stamp: in "> 14:05:09 C2: ..." the search starts behind the "> " and finds
    // the blank at index 10, so the text is kept from index 11.
    for (const auto& l : s.Log.Lines()) out.push_back(l.substr(l.find(' ', 2) + 1));
    return out;
  }
  void ReplyOk(int n) { link::ReceiveData(s, n, nxtest::ResultFrame(0x00)); }

  nxtest::TempDir dir;
  nxtest::Harness h;
  // A reference into the harness, so it has to stay declared after h.
  session::Session& s = h.s;
};

TEST_F(Upgrade, TheLastOfEightBlocksCarriesItsNumberKeysAndImageBytes) {
  // SendFirmwareBlock is called here without StartFirmwareUpgrade, so the end count that goes into
  // byte 4 has to be set by hand.
  s.Ch[0].EndAdr = 9;
  link::SendFirmwareBlock(s, 0, 0x3C00);
  const auto p = Packet(h.port1, 0);
  // Eight header bytes, 2048 data bytes and two check bytes.
  ASSERT_EQ(p.size(), 2058u);
  // The address goes out low byte first, and the block number follows from it: (0x3C00 - 0x2000) /
  // 0x400 = 7. The last two header bytes, read low byte first, give 0x0800, which equals the
  // number of data bytes.
  EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 8),
            (std::vector<uint8_t>{0xB7, 0x00, 0x3C, 7, 9, 0x0F, 0x00, 0x08}));
  // The keys are read from the table by index, not through FwBlockKeyPair, so a wrong pairing in
  // that function cannot hide here.
  const uint8_t k0 = base::FwBlockKeys[6];
  const uint8_t k1 = base::FwBlockKeys[7];
  for (size_t i = 0; i < 512; ++i) {
    // The block starts at image byte (0x3C00 - 0x2000) * 2 = 0x3800. Each group of four bytes uses
    // the two keys in turn.
    const size_t at = 0x3800 + 4 * i;
    ASSERT_EQ(p[8 + 4 * i], s.Fw.FwImage[at] ^ k0) << i;
    ASSERT_EQ(p[9 + 4 * i], s.Fw.FwImage[at + 1] ^ k1) << i;
    ASSERT_EQ(p[10 + 4 * i], s.Fw.FwImage[at + 2] ^ k0) << i;
    // A zero is sent in place of the fourth byte, so after the XOR the bare key remains.
    ASSERT_EQ(p[11 + 4 * i], k1) << i;  // the image's fourth byte stays home
  }
  const uint16_t check = base::FrameCheck16(p, 0, 2055);
  EXPECT_EQ(p[2056], check & 0xFF);
  EXPECT_EQ(p[2057], check >> 8);
}

TEST_F(Upgrade, BlockOffsetsWrapAtSixteenBits) {
  s.Fw.FwEnd = 0xFC00;
  link::SendFirmwareBlock(s, 0, 0xA000);  // image offset 0x10000 wraps to 0
  const auto p = Packet(h.port1, 0);
  // The key pair still follows the full block number, (0xA000 - 0x2000) / 0x400 = 32, although the
  // image offset has wrapped to the start.
  const auto [k0, k1] = base::FwBlockKeyPair(32);
  EXPECT_EQ(p[8], s.Fw.FwImage[0] ^ k0);
  EXPECT_EQ(p[9], s.Fw.FwImage[1] ^ k1);
}

TEST_F(Upgrade, EightBlocksThenTheResetPacketAndSuccess) {
  link::StartFirmwareUpgrade(s, 1);
  auto& ch = s.Ch[1];
  EXPECT_EQ(ch.Connected, 1);
  EXPECT_EQ(ch.CurCmd, 0xA0);
  EXPECT_EQ(ch.Busy, 1);
  EXPECT_EQ(ch.TimeOut, 500);
  // Eight blocks and one more step for the reset packet. The gauge takes the same 9 as its
  // maximum.
  EXPECT_EQ(ch.EndAdr, 9u);
  EXPECT_EQ(s.Ctl.GaugeBar2.Position, 2);
  EXPECT_EQ(s.Ctl.GaugeBar2.Max, 9);
  // StartFirmwareUpgrade has already sent block 0, and each good reply sends the next packet.
  // Block b must therefore be checked before its own reply; the eighth reply brings the reset
  // packet instead of a block.
  for (int b = 0; b < 8; ++b) {
    const auto p = Packet(h.port2, static_cast<size_t>(b));
    EXPECT_EQ(p[1] | (p[2] << 8), 0x2000 + 0x400 * b);
    EXPECT_EQ(p[3], b);
    ReplyOk(1);
  }
  ASSERT_EQ(h.port2.written.size(), 9u);
  EXPECT_EQ(Packet(h.port2, 8)[0], 0x8A);
  // Only eight replies were given for nine packets: success is reported as soon as the reset
  // packet is out, without waiting for an answer to it.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"开始升级编程器2固件......",
                                               "Firmware 2 Upgrade Completed!", "C2: 操作成功！"}));
  EXPECT_EQ(ch.Busy, 0);
  EXPECT_EQ(ch.CurCmd, 0xF0);
  EXPECT_EQ(ch.Connected, 1);
  EXPECT_EQ(s.Ctl.GaugeBar2.Position, 9);
  EXPECT_TRUE(h.port1.written.empty());
}

TEST_F(Upgrade, OneBlockWhenTheFirmwareEndsAfterIt) {
  s.Fw.FwEnd = 0x2400;
  link::StartFirmwareUpgrade(s, 0);
  // 0x2400 - 0x2000 is a single block, plus the step for the reset packet.
  EXPECT_EQ(s.Ch[0].EndAdr, 2u);
  ReplyOk(0);
  ASSERT_EQ(h.port1.written.size(), 2u);
  EXPECT_EQ(Packet(h.port1, 1)[0], 0x8A);
}

TEST_F(Upgrade, AnErrorReplyEndsItAsFailedWithTheCodesMessage) {
  link::StartFirmwareUpgrade(s, 0);
  ReplyOk(0);
  // By now block 1 is on the wire as well, so this refusal answers the second block and the count
  // of written packets must stay at 2.
  link::ReceiveData(s, 0, nxtest::ResultFrame(0x2D));
  EXPECT_EQ(s.Ch[0].Busy, 0);
  EXPECT_TRUE(s.Ctl.GaugeBar1.Red);
  EXPECT_EQ(h.ui.error_boxes, std::vector<std::string>{"写Flash Memory错误！"});
  EXPECT_EQ(h.port1.written.size(), 2u);  // no further block, no reset packet
}

TEST_F(Upgrade, SilenceEndsItThroughTheTimeOut) {
  link::StartFirmwareUpgrade(s, 0);
  // As many ticks as the time-out of 500 that the start sets, with no reply in between.
  for (int i = 0; i < 500; ++i) app::Timer1Timer(s);
  EXPECT_EQ(s.Ch[0].Busy, 0);
  EXPECT_EQ(Lines().at(1), "芯片1 ：操作超时！");
}

// Each refusal is tried with the other condition met: first no image on an open port, then an
// image with the port closed. Connected must stay 0, because a successful start sets it.
TEST_F(Upgrade, NothingStartsWithoutAnImageOrAnOpenPort) {
  s.FirmwareLoaded = 0;
  link::StartFirmwareUpgrade(s, 0);
  s.FirmwareLoaded = 1;
  h.port2.open = false;
  link::StartFirmwareUpgrade(s, 1);
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(s.Ch[n].Connected, 0);
    EXPECT_EQ(s.Ch[n].Busy, 0);
  }
  EXPECT_TRUE(h.port1.written.empty());
  EXPECT_TRUE(s.Log.Lines().empty());
}

TEST_F(Upgrade, TheMenuUpgradesTheChannelsThatIdentifiedThemselves) {
  struct Case {
    bool connected1, connected2;
    size_t writes1, writes2;
  };
  const Case cases[] = {{true, true, 1, 1}, {false, true, 0, 1}, {true, false, 1, 0}};
  for (const auto& c : cases) {
    SetUp();
    h.port1.written.clear();
    h.port2.written.clear();
    s.Ch[0].Connected = c.connected1;
    s.Ch[1].Connected = c.connected2;
    s.ConnectedCount = c.connected1 + c.connected2;
    // Stands for bytes left over from earlier traffic. The start has to drop them, or they would
    // be taken for the beginning of the first reply.
    s.Ch[0].RxCount = 5;
    link::DoFirmwareUpgrade1Click(s);
    EXPECT_EQ(h.port1.written.size(), c.writes1);
    EXPECT_EQ(h.port2.written.size(), c.writes2);
    EXPECT_EQ(s.Ch[0].Busy, c.connected1 ? 1 : 0);
    EXPECT_EQ(s.Ch[1].Busy, c.connected2 ? 1 : 0);
    if (c.connected1) {
      EXPECT_EQ(s.Ch[0].RxCount, 0);
    }
    // The boxes are not cleared between the rows, so this covers the rows before as well.
    EXPECT_TRUE(h.ui.info_boxes.empty());
  }
}

TEST_F(Upgrade, TheMenuNeverMarksAChannelWhosePortIsClosed) {
  s.Ch[0].Connected = 1;
  s.ConnectedCount = 1;
  h.port1.open = false;
  link::DoFirmwareUpgrade1Click(s);
  EXPECT_EQ(s.Ch[0].Busy, 0);
  EXPECT_EQ(s.Ch[1].Connected, 0);
  // A channel that is connected but whose port is closed counts as nothing to upgrade, so the user
  // gets the same message as with no device.
  EXPECT_EQ(h.ui.info_boxes, std::vector<std::string>{"No Device is Connected!"});
}

// The running programming keeps its command and gets no packet, while the free second channel is
// still upgraded.
TEST_F(Upgrade, TheMenuLeavesABusyChannelAlone) {
  s.Ch[0].Connected = s.Ch[1].Connected = 1;
  s.Ch[0].Busy = 1;
  s.Ch[0].CurCmd = session::kCmdProgramBlock;
  link::DoFirmwareUpgrade1Click(s);
  EXPECT_EQ(s.Ch[0].CurCmd, 0x15);
  EXPECT_TRUE(h.port1.written.empty());
  EXPECT_EQ(s.Ch[1].CurCmd, 0xA0);
}

TEST_F(Upgrade, TheMenuAnswersWhenNothingCanBeUpgraded) {
  link::DoFirmwareUpgrade1Click(s);  // no channel identified
  s.Ch[0].Connected = 1;
  s.FirmwareLoaded = 0;  // the image failed its check at start-up
  link::DoFirmwareUpgrade1Click(s);
  EXPECT_EQ(h.ui.info_boxes,
            (std::vector<std::string>{"No Device is Connected!", "No Device is Connected!"}));
  EXPECT_TRUE(h.port1.written.empty());
}

// The click looks for the file again, even though a good image is already in memory. When it is
// gone, the loaded flag is cleared and nothing is sent.
TEST_F(Upgrade, TheMenuWithTheFileGoneForgetsTheImage) {
  std::filesystem::remove(dir.path() + "/VRxNXPlus.VFR");
  s.Ch[0].Connected = 1;
  link::DoFirmwareUpgrade1Click(s);
  EXPECT_EQ(s.FirmwareLoaded, 0);
  EXPECT_EQ(h.ui.info_boxes, std::vector<std::string>{"文件\"VRxNXPlus.VFR\"没有找到，请确认！"});
  EXPECT_TRUE(h.port1.written.empty());
}

TEST_F(Upgrade, DiscoveryUpgradesOlderFirmwareAndTheOlderModel) {
  struct Case {
    const char* text;
    uint8_t loaded;
    bool upgraded;
    bool identified;
  };
  // The version is compared with the image's V3.10: V3.05 is upgraded, while an equal or newer one
  // is only identified. The older model is upgraded at V2.00 and is not accepted at all without an
  // image. A Plus unit is still identified when no image is loaded or its text has no version.
  const Case cases[] = {
      {"VarnixNX-Plus V3.05", 1, true, false}, {"VarnixNX-Plus V3.10", 1, false, true},
      {"VarnixNX-Plus V3.20", 1, false, true}, {"VarnixNX V2.00", 1, true, false},
      {"VarnixNX-Plus V3.05", 0, false, true}, {"VarnixNX V2.00", 0, false, false},
      {"VarnixNX-Plus", 1, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    h.port1.written.clear();
    s.ConnectedCount = 0;
    s.FirmwareLoaded = c.loaded;
    link::ReceiveData(s, 0, Identification(c.text));
    EXPECT_EQ(s.Ch[0].CurCmd == 0xA0, c.upgraded);
    EXPECT_EQ(h.port1.written.size(), c.upgraded ? 1u : 0u);
    // A unit whose upgrade starts counts as connected right away, just like one that is only
    // identified.
    EXPECT_EQ(s.ConnectedCount, c.upgraded || c.identified ? 1 : 0);
    EXPECT_EQ(s.Ch[0].Connected, c.upgraded || c.identified ? 1 : 0);
  }
}

// Two units brought to the image's firmware at the search number their chips on their own
// after a download: the step written for each is that of two units, so no number repeats.
TEST_F(Upgrade, UnitsUpgradedAtTheSearchCountInTheDownloadsStep) {
  s.ConnectedCount = 0;
  link::ReceiveData(s, 0, Identification("VarnixNX-Plus V3.05"));
  link::ReceiveData(s, 1, Identification("VarnixNX V2.00"));
  ASSERT_EQ(s.Ch[0].CurCmd, 0xA0);
  ASSERT_EQ(s.Ch[1].CurCmd, 0xA0);
  EXPECT_EQ(s.ConnectedCount, 2);
  // The menu's upgrade of a unit already counted does not count it again.
  s.Ch[0].Busy = s.Ch[1].Busy = 0;
  // Busy had to be cleared first: the menu passes over busy channels, and the count would then
  // stay the same without proving anything.
  link::DoFirmwareUpgrade1Click(s);
  EXPECT_EQ(s.ConnectedCount, 2);

  s.SnIncrement = 0x10;
  h.port1.written.clear();
  link::SendDownloadConfig(s, 0, 0x51, 0);
  const auto config = Packet(h.port1, 0);
  // The step sits at payload bytes 54 and 55, behind the eight header bytes, low byte first. Two
  // units double the increment: 0x10 * 2 = 0x20.
  EXPECT_EQ(config[8 + 54] | (config[8 + 55] << 8), 0x20);
}

}  // namespace
