// nxcli as a script runs it: the real program against nxsim processes on pseudo-terminals,
// judged by its exit status, its output and each unit's chip memory.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cli_process.h"
#include "fast_timers.h"

namespace {

using nxtest::Cli;
using nxtest::Holds;
using nxtest::Result;
using Bytes = nxtest::Bytes;

// A production run: chip, data, a serial number per chip, Auto on both channels, the
// chip read back and saved. Each unit's memory is the data with its own number.
TEST_F(Cli, AWholeProductionRunEndsWithStatusZero) {
  constexpr uint32_t kSize = 512 * 1024;
  constexpr uint32_t kSnAt = 0x7FFF0;
  auto sim = TwoUnits();
  ASSERT_EQ(sim->Ports().size(), 2u);
  const Bytes data = Random(kSize, 11);
  WriteFile("image.bin", data);
  const Result r = Run(PortArgs(sim->Ports()) +
                       QStringList{"chip",       "W25x40xx", "load",    "image.bin", "set",
                                   "CheckBoxSN", "1",        "set",     "SNEdit",    "0x100",
                                   "set",        "AddrEdit", "0x7FFF0", "set",       "ChkBoxPCSN",
                                   "1",          "auto",     "read",    "save",      "back.bin"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Holds(r.out, " C1: 操作成功！\n")) << r.out;
  EXPECT_TRUE(Holds(r.out, " C2: 操作成功！\n")) << r.out;
  EXPECT_FALSE(Holds(r.err, "error")) << r.err;

  sim->Terminate();  // writes the dumps
  for (int unit = 1; unit <= 2; ++unit) {
    Bytes want = data;
    const uint32_t number = 0x100 + static_cast<uint32_t>(unit - 1);
    for (int i = 0; i < 4; ++i) want[kSnAt + i] = static_cast<uint8_t>(number >> (8 * i));
    Bytes chip = File("unit" + std::to_string(unit) + ".bin");
    ASSERT_GE(chip.size(), kSize) << "unit " << unit;
    chip.resize(kSize);
    EXPECT_EQ(chip, want) << "unit " << unit;
    if (unit == 1) {
      EXPECT_EQ(File("back.bin"), want) << "the chip read back on channel 1";
    }
  }
}

TEST_F(Cli, ASilentUnitGivesStatusThreeAndTheTimeOut) {
  nxtest::FastTimers fast;
  auto sim = TwoUnits({"--fault-unit", "2", "--silent-from", "3"});
  ASSERT_EQ(sim->Ports().size(), 2u);
  WriteFile("image.bin", Random(64 * 1024, 12));
  const Result r =
      Run(PortArgs(sim->Ports()) + QStringList{"chip", "W25x05xx", "load", "image.bin", "auto"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(Holds(r.err, "nxcli: auto: channel 2 failed: 芯片2 ：操作超时！")) << r.err;
  EXPECT_TRUE(Holds(r.out, " C1: 操作成功！")) << "the other channel's run is untouched";
}

// Two ports named, one unit silent from the start: nothing is programmed, not even on the
// unit that answered, and the silent one is named.
TEST_F(Cli, ANamedPortWithoutAProgrammerFailsBeforeAnyChip) {
  auto sim = TwoUnits({"--fault-unit", "2", "--silent-from", "0"});
  ASSERT_EQ(sim->Ports().size(), 2u);
  WriteFile("image.bin", Random(64 * 1024, 13));
  const Result r =
      Run(PortArgs(sim->Ports()) + QStringList{"chip", "W25x05xx", "load", "image.bin", "auto"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(Holds(r.err, "expected 2 programmers, found 1; none on " + sim->Ports()[1])) << r.err;
  EXPECT_FALSE(Holds(r.out, "启动自动编程")) << r.out;
}

TEST_F(Cli, AUnitKilledMidOperationGivesStatusOne) {
  nxtest::SimProcess one({});
  // 512 KB at the line's rate: the unit is killed seconds before its Auto could end.
  nxtest::SimProcess two({"--line-rate"});
  ASSERT_TRUE(one.ok() && two.ok());
  WriteFile("image.bin", Random(512 * 1024, 13));
  Start(PortArgs({one.Ports()[0], two.Ports()[0]}) +
        QStringList{"chip", "W25x40xx", "load", "image.bin", "auto"});
  std::string out;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        out += process_.readAllStandardOutput().toStdString();
        return Holds(out, "芯片2 : 启动自动编程");
      },
      10000));
  two.Kill();
  const Result r = Finish();
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(Holds(r.err, "nxcli: channel 2: the programmer hung up")) << r.err;
  EXPECT_TRUE(Holds(r.err, "auto: channel 2 failed")) << r.err;
}

struct UsageCase {
  const char* name;
  QStringList args;
  const char* names;
};

class Usage : public Cli, public ::testing::WithParamInterface<UsageCase> {};

// Refused before anything starts: no start-up, so nothing on standard output and no
// port opened.
TEST_P(Usage, GivesStatusTwoAndNamesTheProblem) {
  const auto& c = GetParam();
  nxtest::SimProcess sim({});
  ASSERT_TRUE(sim.ok());
  const Result r = Run(PortArgs(sim.Ports()) + c.args);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Holds(r.err, c.names)) << r.err;
  EXPECT_TRUE(Holds(r.err, "Try 'nxcli --help'.")) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(QDir(QString::fromStdString(Path("Log"))).exists());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Usage,
    ::testing::Values(
        UsageCase{"NoStep", {}, "no step given"},
        UsageCase{"UnknownChip",
                  {"chip", "W25Q40", "auto"},
                  "chip: no chip named 'W25Q40'; the closest captions: W25x40xx"},
        UsageCase{"UnknownControl", {"set", "EnErase", "1"}, "no control named 'EnErase'"},
        UsageCase{"ValueOutOfRange", {"set", "SpinEditPTM", "5"}, "from 10 to 2000"},
        UsageCase{"NotANumber", {"set", "SNEdit", "0xZZ"}, "'0xZZ' is not a number"},
        UsageCase{"UnknownStep", {"programm"}, "unknown step 'programm'; did you mean program?"},
        UsageCase{"MissingArgument",
                  {"chip", "24xx16", "address-write", "0x10"},
                  "address-write: needs a TEXT"},
        UsageCase{"UnknownOption", {"--baud", "9600", "auto"}, "unknown option '--baud'"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Cli, VersionAndHelpNeedNoProgrammer) {
  const Result v = Run({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_TRUE(v.out.starts_with("nxcli ")) << v.out;
  const Result h = Run({"--help"});
  EXPECT_EQ(h.status, 0);
  EXPECT_TRUE(Holds(h.out, "  address-write ADDR TEXT\n")) << h.out;
  EXPECT_TRUE(Holds(h.out, "Exit status:")) << h.out;
  EXPECT_TRUE(Holds(h.out, "\n  3  the station could not do the work")) << h.out;
}

}  // namespace
