// Each channel's panel tells what is so on its channel: the unit a search found, busy while
// it works, how its chip ended with its number and counts, and lost once its unit is gone.
// And a unit named by its USB serial keeps its channel however the ports are listed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "link/channel_ops.h"
#include "production_fixture.h"
#include "running_shell.h"
#include "support/chains.h"
#include "support/temp_dir.h"

namespace nxtest {
namespace {

class ChannelPanels : public Production {
 protected:
  QString Field(const char* name, int channel) {
    auto* label = W().findChild<QLabel*>(QString("%1%2").arg(name).arg(channel));
    return label ? label->text() : QStringLiteral("no field");
  }
  bool Shows(const char* name, int channel, const QString& text, int ms = 2000) {
    return Until([&] { return Field(name, channel) == text; }, ms);
  }
};

TEST_F(ChannelPanels, FollowEachChannelFromTheSearchThroughAnAutoToItsLostUnit) {
  // Unit 2 fails every chip it checks; unit 1 passes.
  Start(2, {"--line-rate", "--fault-seed", "1", "--ng-rate", "1", "--fault-unit", "2"});
  for (int c : {1, 2}) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(Shows("ChannelState", c, "空闲"));
    EXPECT_EQ(Field("ChannelPort", c).toStdString(), sim_->Ports()[c - 1]);
    EXPECT_TRUE(Field("ChannelUnit", c).startsWith("VarnixNX-Plus V"))
        << Field("ChannelUnit", c).toStdString();
    EXPECT_EQ(Field("ChannelResult", c), "");
    EXPECT_EQ(Field("ChannelSerial", c), "");
    EXPECT_EQ(Field("ChannelCounts", c), "0 / 0");
  }
  nxtest::ChooseChip(S(), "W25x20xx");
  nxtest::LoadPattern(S(), 256 * 1024, 3);
  ASSERT_TRUE(Operable());
  SerialNumbersOn("0x00001000", "0x01", "0x00000010", false);

  Click("SpdBtnAutoP");
  EXPECT_TRUE(Shows("ChannelState", 1, "忙", 5000));
  EXPECT_TRUE(Shows("ChannelState", 2, "忙", 5000));
  ASSERT_TRUE(Until(
      [&] {
        return S().Ch[0].Busy + S().Ch[1].Busy + S().Ch[0].RawPush + S().Ch[1].RawPush == 0 &&
               Lines("C1: 操作成功！") == 1 && Lines("C2: 操作失败！") == 1;
      },
      30000));
  struct Outcome {
    int channel;
    QString result, serial, counts;
  };
  for (const Outcome& o : {Outcome{1, "OK", "0x00001000", "1 / 0"},
                           // The unit failed a verify of a chip that holds the data: read back, it
                           // names no difference.
                           Outcome{2, "NG：读回与缓冲区相同，读数不稳定", "", "0 / 1"}}) {
    SCOPED_TRACE(o.channel);
    EXPECT_TRUE(Shows("ChannelState", o.channel, "空闲"));
    EXPECT_TRUE(Shows("ChannelResult", o.channel, o.result))
        << Field("ChannelResult", o.channel).toStdString();
    EXPECT_EQ(Field("ChannelSerial", o.channel), o.serial);
    EXPECT_EQ(Field("ChannelCounts", o.channel), o.counts);
  }
  auto* bar1 = W().findChild<QProgressBar*>("GaugeBar1");
  ASSERT_NE(bar1, nullptr);
  EXPECT_TRUE(bar1->isTextVisible());
  EXPECT_EQ(bar1->text(), "100%");

  CloseBoxes();
  sim_->Kill();
  for (int c : {1, 2}) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(Shows("ChannelState", c, "已断开", 5000));
    // The lost unit is still named, as the log names it.
    EXPECT_EQ(Field("ChannelPort", c).toStdString(), sim_->Ports()[c - 1]);
  }
}

// Units named by their USB serials in a by-id folder of the test's own, as udev names
// them: channel 1 is the unit whose name comes first, however the ports are listed and
// whichever ttys the units come back on.
TEST(ByIdOrder, KeepsChannel1TheSameUnitHoweverThePortsAreListedOrReplugged) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string by_id = dir.path() + "/by-id";
  fs::create_directory(by_id);
  const std::string link_a = dir.path() + "/a";
  const std::string link_b = dir.path() + "/b";
  const std::string name_a = "usb-Varnix_NX-Plus_A0001-if00";
  const std::string name_b = "usb-Varnix_NX-Plus_B0002-if00";
  std::unique_ptr<SimProcess> a, b;
  // Plugged in: each unit on whatever tty it gets, its by-id name leading there.
  auto plug = [&](std::unique_ptr<SimProcess>& unit, const char* version, const std::string& link,
                  const std::string& name) {
    unit = std::make_unique<SimProcess>(
        QStringList{"--version", version, "--link", QString::fromStdString(link)});
    ASSERT_TRUE(unit->ok());
    fs::remove(by_id + "/" + name);
    fs::create_symlink(fs::canonical(link), by_id + "/" + name);
  };
  auto channel1_is_a = [&](std::vector<std::string> listed) {
    nx::gui::ShellOptions options{std::move(listed)};
    options.by_id_dir = by_id;
    RunningShell rs(options);
    auto& s = rs.s();
    ASSERT_TRUE(Until([&] { return s.Ch[0].Connected + s.Ch[1].Connected == 2; }, 5000));
    EXPECT_NE(s.Rec.Ch[0].Programmer.find("V3.07"), std::string::npos) << s.Rec.Ch[0].Programmer;
    EXPECT_NE(s.Rec.Ch[1].Programmer.find("V3.02"), std::string::npos) << s.Rec.Ch[1].Programmer;
    auto* serial1 = rs.shell->MainWindow().findChild<QLabel*>("ChannelUsbSerial1");
    ASSERT_NE(serial1, nullptr);
    EXPECT_TRUE(Until([&] { return serial1->text().toStdString() == name_a; }, 1000))
        << serial1->text().toStdString();
  };

  plug(a, "3.07", link_a, name_a);
  plug(b, "3.02", link_b, name_b);
  for (const auto& listed : {std::vector{link_a, link_b}, std::vector{link_b, link_a},
                             std::vector{fs::canonical(link_b).string(), link_a}}) {
    SCOPED_TRACE(listed[0]);
    channel1_is_a(listed);
  }

  // Both pulled out, then plugged in again in the other order, on whatever ttys are free.
  a.reset();
  b.reset();
  plug(b, "3.02", link_b, name_b);
  plug(a, "3.07", link_a, name_a);
  channel1_is_a({link_b, link_a});
}

}  // namespace
}  // namespace nxtest
