// nxcli's steps against two units in the same process: how each kind of ending becomes
// the exit status and the reason on standard error, and that nothing runs after a failure.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "cli_rig.h"
#include "link/channel_ops.h"
#include "link/discovery.h"

namespace {

using namespace nx;
using Bytes = std::vector<uint8_t>;
using nxtest::CliRig;

// The same size and seed give the same bytes in each run, which lets a test fail repeatably. The
// seeds differ between tests merely to vary the data.
Bytes Random(size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(size);
  for (auto& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened comes back as an empty vector, not as an error, so comparing the
// result with non-empty data also proves that the file was written.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

constexpr uint32_t k64K = 64 * 1024;

// Takes one image the whole way round: from the file into both chips, back from a chip into the
// buffer and out to a second file. The chips and the second file are checked separately, so a
// failure shows which half of the trip broke.
TEST(Steps, AutoOnBothUnitsThenReadAndSaveEndWithStatusZero) {
  CliRig rig;
  const Bytes data = Random(k64K, 1);
  WriteFile(rig.Path("img.bin"), data);
  const int status = rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "auto", "read",
                              "save", rig.Path("back.bin")});
  EXPECT_EQ(status, cli::kExitOk) << rig.Err();
  for (int n = 0; n < 2; ++n) {
    // `std::equal` below takes its length from `data` alone and would run past a shorter chip
    // memory, so the size is asserted first and a short one ends the test.
    ASSERT_GE(rig.unit(n).Memory().size(), k64K);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), rig.unit(n).Memory().begin())) << n;
  }
  EXPECT_EQ(ReadFile(rig.Path("back.bin")), data);
  // The log as the window shows it, on standard output.
  const std::string out = rig.Out();
  EXPECT_TRUE(Holds(out, " C1: 找到设备 ：VarnixNX-Plus V3.05!\n"));
  EXPECT_TRUE(Holds(out, " C2: 操作成功！\n"));
  EXPECT_TRUE(Holds(out, ">---------------------------------------------------------------\n"));
  // Message boxes on standard error.
  EXPECT_TRUE(Holds(rig.Err(), "nxcli: info: 文件\"VRxNXPlus.VFR\"没有找到，请确认！\n"));
}

TEST(Steps, SaveToAHexNameWritesIntelHexThatLoadsBackAsTheSameImage) {
  CliRig rig;
  // 4 * 64 KB is 0x40000 bytes, with addresses up to 0x3FFFF. A plain Intel HEX data record holds
  // a 16-bit address, so the upper part has to come from the extended records; without them the
  // four 64 KB parts would land on top of each other.
  const Bytes data = Random(4 * k64K, 5);  // past 64 KiB: extended address records
  WriteFile(rig.Path("img.bin"), data);
  // The second `load` replaces the buffer with what the HEX file decodes to, so `back.bin` shows
  // the decoded data and not the binary image loaded at first.
  ASSERT_EQ(rig.Run({"chip", "W25x20xx", "load", rig.Path("img.bin"), "save", rig.Path("out.HEX"),
                     "load", rig.Path("out.HEX"), "save", rig.Path("back.bin")}),
            cli::kExitOk)
      << rig.Err();
  // A colon starts an Intel HEX record. It shows that the upper-case suffix selected the HEX
  // format; a raw binary would also load back equal and hide a wrong choice.
  EXPECT_EQ(ReadFile(rig.Path("out.HEX")).front(), ':');
  EXPECT_EQ(ReadFile(rig.Path("back.bin")), data);
}

TEST(Steps, ListPortsTellsWhatAnsweredOnEachPort) {
  CliRig rig({"u1", "u2", "u3"});
  // Replies are counted from 0, so this unit does not answer even the search. Its port still
  // opens, hence "no programmer" and not "cannot open". The third port is listed without a channel
  // because there are two channels.
  rig.unit2.faults.silent_from = 0;
  EXPECT_EQ(rig.Run({"list-ports"}), cli::kExitOk);
  EXPECT_TRUE(Holds(rig.Out(),
                    "u1\tchannel 1\tVarnixNX-Plus V3.05\n"
                    "u2\tchannel 2\tno programmer\n"
                    "u3\tnot used (two channels)\n"));
}

// A port refused for lack of permission, with mode rw-rw---- and group dialout. Tests use it as it
// stands or change single fields of the refusal to reach the other wordings.
seams::CandidatePort NotInDialout(const std::string& path) {
  seams::PortRefusal r;
  r.Kind = seams::RefusalKind::NoPermission;
  r.Group = "dialout";
  r.Mode = 0660;
  return {path, r, {}};
}

TEST(Steps, ListPortsTellsWhyAPortWouldNotOpen) {
  CliRig rig;
  // The refused port comes on top of u1 and u2, which still answer. That is why the listing ends
  // with status zero although one row reports a failure.
  rig.platform.refused = {NotInDialout("/dev/ttyACM0")};
  EXPECT_EQ(rig.Run({"list-ports"}), cli::kExitOk) << rig.Err();
  EXPECT_TRUE(Holds(rig.Out(),
                    "u1\tchannel 1\tVarnixNX-Plus V3.05\n"
                    "u2\tchannel 2\tVarnixNX-Plus V3.05\n"
                    "/dev/ttyACM0\tcannot open: no permission: the port belongs to group dialout; "
                    "run 'sudo usermod -aG dialout $USER', then log in again\n"))
      << rig.Out();
  // The table is the answer; standard error stays for failures.
  EXPECT_FALSE(Holds(rig.Err(), "cannot open")) << rig.Err();
}

// How nxcli words each kind of refusal, in list-ports' table and on standard error alike.
struct RefusalCase {
  const char* name;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
  // Edits the refusal built by `NotInDialout`, so a case states just what differs from "no
  // permission, group dialout"; an empty function keeps that default.
  std::function<void(seams::PortRefusal&)> arrange;
  const char* why;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// Runs the same refusal through both places that word it, `list-ports` and an ordinary operation,
// and expects the same text after the port's name. The ordinary run must still succeed, since the
// two working units are enough for the erase.
TEST_P(Refusal, IsWordedWithItsMend) {
  const auto& c = GetParam();
  seams::CandidatePort port = NotInDialout("/dev/ttyACM0");
  // Set for each case before `arrange`, so that a wording which should leave the system's text out
  // is tested with some present. The expected strings end in a newline, so a stray addition at the
  // end would fail the match.
  port.Refusal->SystemText = "Input/output error";
  c.arrange(*port.Refusal);
  CliRig table;
  table.platform.refused = {port};
  table.Run({"list-ports"});
  EXPECT_TRUE(Holds(table.Out(), "/dev/ttyACM0\tcannot open: " + std::string(c.why) + "\n"))
      << table.Out();
  // A fresh rig keeps the output of the two runs apart and starts the second one with closed ports
  // and an untouched core.
  CliRig run;
  run.platform.refused = {port};
  EXPECT_EQ(run.Run({"chip", "W25x05xx", "erase"}), cli::kExitOk) << run.Err();
  EXPECT_TRUE(Holds(run.Err(), "nxcli: cannot open /dev/ttyACM0: " + std::string(c.why) + "\n"))
      << run.Err();
}

using Kind = seams::RefusalKind;

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"JoinTheGroup", [](seams::PortRefusal&) {},
                    "no permission: the port belongs to group dialout; run 'sudo usermod -aG "
                    "dialout $USER', then log in again"},
        RefusalCase{"LogInAgain", [](seams::PortRefusal& r) { r.InGroupAlready = true; },
                    "no permission: you are in group dialout, but this login began before you "
                    "joined it; log in again"},
        RefusalCase{"NoGroupWouldDo",
                    [](seams::PortRefusal& r) {
                      // Without a group there is nothing to join, so the message falls back to the
                      // mode: 0600 is spelled rw-------. The kind stays "no permission".
                      r.Group.clear();
                      r.Mode = 0600;
                    },
                    "no permission (the port's mode is rw-------)"},
        RefusalCase{"BusyWithHolders",
                    [](seams::PortRefusal& r) {
                      r.Kind = Kind::Busy;
                      // Two holders check the joining as well as the wording: name and pid for
                      // both, with a comma between. The next case leaves the list empty, and the
                      // message then ends after "holds it".
                      r.Holders = {{812, "minicom"}, {900, "screen"}};
                    },
                    "busy: another program holds it: minicom (pid 812), screen (pid 900)"},
        RefusalCase{"BusyHolderHidden", [](seams::PortRefusal& r) { r.Kind = Kind::Busy; },
                    "busy: another program holds it"},
        RefusalCase{"Gone",
                    [](seams::PortRefusal& r) {
                      r.Kind = Kind::Gone;
                      // Replaces the text the test body put in, because this kind quotes the
                      // system's words in brackets after its own.
                      r.SystemText = "No such file or directory";
                    },
                    "gone: the port is no longer there (No such file or directory)"},
        RefusalCase{"OtherInTheSystemsWords", [](seams::PortRefusal& r) { r.Kind = Kind::Other; },
                    "Input/output error"}),
    [](const auto& p) { return std::string(p.param.name); });

// Each way a run can end badly, with the status and the reason it gives.
struct EndCase {
  const char* name;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> steps;  // "IMG" stands for a loaded 64 KB image
  // May be null when the steps alone bring about the failure. It runs after the image is written
  // and before the run, so it can change ports and faults but finds no runner yet.
  std::function<void(CliRig&)> arrange;
  int status;
  const char* reason;  // on standard error
};

class Ending : public ::testing::TestWithParam<EndCase> {};

// Checks the status and the reason together, as two different failures can share one status.
// `reason` is a fragment and may span several lines, which then also fixes their order.
TEST_P(Ending, GivesItsStatusAndReason) {
  const auto& c = GetParam();
  CliRig rig;
  WriteFile(rig.Path("img.bin"), Random(k64K, 2));
  std::vector<std::string> args;
  // The rig's temporary directory is not known when the case table is built, so the table holds
  // the word IMG and the real path is put in here.
  for (const auto& w : c.steps) args.push_back(w == "IMG" ? rig.Path("img.bin") : w);
  // Calling an empty `std::function` throws, so the cases with a null `arrange` have to be
  // skipped.
  if (c.arrange) c.arrange(rig);
  EXPECT_EQ(rig.Run(args), c.status) << rig.Err();
  EXPECT_TRUE(Holds(rig.Err(), c.reason)) << rig.Err();
}

const std::vector<std::string> kAuto = {"chip", "W25x05xx", "load", "IMG", "auto"};

// Puts the options in front of the steps, as they stand on a command line. `options` is a copy, so
// the shared `kAuto` list and the callers' vectors stay as they were.
std::vector<std::string> With(std::vector<std::string> options,
                              const std::vector<std::string>& steps) {
  options.insert(options.end(), steps.begin(), steps.end());
  return options;
}

// The cases run from failures during an operation, through the search for programmers, to steps
// refused before they start. Where a search fails, the reason has to tell ports that were searched
// from ports that would not open, because the operator mends them differently.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ending,
    ::testing::Values(
        EndCase{"SilentUnit", kAuto, [](CliRig& r) { r.unit2.faults.silent_from = 3; },
                cli::kExitStation, "nxcli: auto: channel 2 failed: 芯片2 ：操作超时！\n"},
        EndCase{"ErrorCode", kAuto,
                [](CliRig& r) {
                  // The unit keeps answering but one reply carries an error code, so the chip is
                  // blamed. In the case above the unit stops answering, and the same step ends
                  // with the station status.
                  r.unit1.faults.error_at = 4;
                  r.unit1.faults.error_code = 0x2D;
                },
                cli::kExitChip, "nxcli: auto: channel 1 failed: 写Flash Memory错误！\n"},
        EndCase{"NoPortAtAll", kAuto, [](CliRig& r) { r.platform.ports.clear(); },
                cli::kExitStation, "no programmer found; no serial port to search"},
        EndCase{"OnlyRefusedPorts", kAuto,
                [](CliRig& r) {
                  r.platform.ports.clear();
                  // With the list of usable ports cleared, the refused port is the sole candidate.
                  // The reason comes in two lines: first why the port would not open, then that no
                  // programmer was found.
                  r.platform.refused = {NotInDialout("/dev/ttyACM0")};
                },
                cli::kExitStation,
                "nxcli: cannot open /dev/ttyACM0: no permission: the port belongs to group "
                "dialout; run 'sudo usermod -aG dialout $USER', then log in again\n"
                "nxcli: no programmer found; could not open /dev/ttyACM0\n"},
        EndCase{"SearchedAndRefused", kAuto,
                [](CliRig& r) {
                  r.unit1.faults.silent_from = r.unit2.faults.silent_from = 0;
                  r.platform.refused = {NotInDialout("/dev/ttyACM0")};
                },
                cli::kExitStation,
                "nxcli: no programmer found; searched u1, u2; could not open /dev/ttyACM0\n"},
        EndCase{"ListPortsWithoutAProgrammer",
                {"list-ports"},
                [](CliRig& r) { r.unit1.faults.silent_from = r.unit2.faults.silent_from = 0; },
                cli::kExitStation,
                "nxcli: list-ports: no programmer found\n"},
        EndCase{"ListPortsWithoutAPort",
                {"list-ports"},
                [](CliRig& r) { r.platform.ports.clear(); },
                cli::kExitStation,
                "nxcli: list-ports: no programmer found\n"},
        EndCase{"NoUnitAnswers", kAuto,
                [](CliRig& r) { r.unit1.faults.silent_from = r.unit2.faults.silent_from = 0; },
                cli::kExitStation, "nxcli: no programmer found; searched u1, u2\n"},
        EndCase{"OneOfTwoNamedPortsSilent", With({"--port", "u1", "--port", "u2"}, kAuto),
                [](CliRig& r) { r.unit2.faults.silent_from = 0; }, cli::kExitStation,
                "nxcli: channel 2 (u2): no programmer answered the search\n"
                "nxcli: expected 2 programmers, found 1; none on u2\n"},
        EndCase{"FewerUnitsThanExpectedFound", With({"--units", "2"}, kAuto),
                [](CliRig& r) { r.platform.ports = {"u1"}; }, cli::kExitStation,
                "nxcli: expected 2 programmers, found 1; no other port to search\n"},
        EndCase{"ExpectedUnitOnARefusedPort", With({"--units", "2"}, kAuto),
                [](CliRig& r) {
                  r.platform.ports = {"u1"};
                  // One unit answers on u1 and a second is expected. The refused port is named as
                  // the place where it may be, unlike the case above, which has no other port to
                  // name.
                  r.platform.refused = {NotInDialout("/dev/ttyACM0")};
                },
                cli::kExitStation,
                "nxcli: expected 2 programmers, found 1; none on /dev/ttyACM0\n"},
        EndCase{"NoDataLoaded",
                {"chip", "W25x05xx", "auto"},
                nullptr,
                cli::kExitStation,
                "nxcli: info: 请加载目标文件！\nnxcli: auto: not started on any programmer "
                "(see the message above)\n"},
        EndCase{"HiddenControl",
                {"chip", "W25x05xx", "set", "CheckBoxWRP", "1", "erase"},
                nullptr,
                2,
                "set CheckBoxWRP: the window hides it now"},
        EndCase{"AddressWriteOnFlash",
                {"chip", "W25x05xx", "address-write", "0", "AB"},
                nullptr,
                2,
                "address-write: the window offers it for I2C EEPROM chips only"},
        EndCase{"MissingFile",
                {"chip", "W25x05xx", "load", "/nonexistent/x.bin", "auto"},
                nullptr,
                cli::kExitStation,
                "load /nonexistent/x.bin: No such file or directory\n"},
        EndCase{"NothingToSave",
                {"save", "/tmp/never.bin"},
                nullptr,
                cli::kExitStation,
                "save /tmp/never.bin: nothing to save"},
        EndCase{"FirmwareFileMissing",
                {"firmware-upgrade"},
                nullptr,
                cli::kExitStation,
                "firmware-upgrade: not started on any programmer (see the message above)"},
        EndCase{"ShortRawRead",
                {"chip", "W25x80xx", "read"},
                [](CliRig& r) { r.unit1.faults.raw_stop_after = 4096; },
                cli::kExitStation,
                "read: channel 1 failed: 读取芯片数据操作超时！"}),
    [](const auto& p) { return std::string(p.param.name); });

// The read-size dialog answers with the size `set` chose, or with its own choice: the
// loaded file's size once data are loaded.
TEST(Steps, TheReadSizeComesFromSet) {
  struct Case {
    const char* control;
    uint32_t read;
  };
  // The file is 16 KB and the chip 64 KB, so the two choices give different lengths: 16384 for the
  // file's size and 65536 for the chip's. With no `set` the dialog's own choice must give 16384 as
  // well.
  for (const Case& c :
       {Case{nullptr, 16 * 1024}, Case{"RadioBtnRCP", k64K}, Case{"RadioBtnRFIL", 16 * 1024}}) {
    CliRig rig;
    WriteFile(rig.Path("small.bin"), Random(16 * 1024, 8));
    std::vector<std::string> args{"chip", "W25x05xx", "load", rig.Path("small.bin")};
    if (c.control) args.insert(args.end(), {"set", c.control, "1"});
    args.push_back("read");
    EXPECT_EQ(rig.Run(args), cli::kExitOk) << rig.Err();
    EXPECT_EQ(rig.s.ReadLen, c.read) << (c.control ? c.control : "no choice");
  }
}

// The second rig has its own core, units and directory, and its command line names neither a chip
// nor an image. What reaches its chips can therefore have come from the project file alone.
TEST(Steps, AProjectSavedByOneRunProgramsTheChipsInTheNext) {
  CliRig first;
  const Bytes data = Random(k64K, 9);
  WriteFile(first.Path("img.bin"), data);
  const std::string project = first.Path("line.qrp");
  ASSERT_EQ(first.Run({"chip", "W25x05xx", "load", first.Path("img.bin"), "set", "RadioGpVolt",
                       "5.0V", "project-save", project}),
            cli::kExitOk)
      << first.Err();
  // `first` stays in scope here because the project file lies in its temporary directory.
  CliRig second;
  EXPECT_EQ(second.Run({"project-load", project, "auto"}), cli::kExitOk) << second.Err();
  // The voltage was changed in the first run, and index 1 is the 5.0V entry. It shows that the
  // project carries window settings along with the data.
  EXPECT_EQ(second.s.Ctl.RadioGpVolt.ItemIndex, 1);
  for (int n = 0; n < 2; ++n) {
    EXPECT_TRUE(std::equal(data.begin(), data.end(), second.unit(n).Memory().begin())) << n;
  }
}

TEST(Steps, AddressWriteWritesTheTextAtTheAddressOnChannelOne) {
  CliRig rig;
  EXPECT_EQ(rig.Run({"chip", "24xx16", "address-write", "0x10", "AB12"}), cli::kExitOk)
      << rig.Err();
  const auto& memory = rig.unit1.Memory();
  // Four characters from 0x10 fill 0x10 to 0x13, so the memory must hold at least 0x14 bytes
  // before the range is read.
  ASSERT_GE(memory.size(), 0x14u);
  // The argument is taken as text: "AB12" becomes four characters, not the two bytes 0xAB and
  // 0x12.
  EXPECT_EQ(std::string(memory.begin() + 0x10, memory.begin() + 0x14), "AB12");
  EXPECT_TRUE(Holds(rig.Out(), "Write Specific Address Success!"));
}

// The default serial-number address lies past a 32 KB file's range: with serial numbers on
// no chip is programmed, the run fails with the reason, and the counter stays.
TEST(Steps, ASerialNumberThatCannotBePlacedProgramsNoChip) {
  CliRig rig;
  // 32 KB ends at 0x7FFF, while the serial number would go to 0xFFF0 to 0xFFF3, the range quoted
  // in the expected message.
  WriteFile(rig.Path("img.bin"), Random(32 * 1024, 5));
  EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "set", "CheckBoxSN", "1",
                     "set", "ChkBoxPCSN", "1", "set", "SNEdit", "0x100", "auto"}),
            cli::kExitStation);
  EXPECT_TRUE(Holds(rig.Err(), "序列号无法写入，操作未开始：地址 0x0000fff0 至 0x0000fff3"));
  // An untouched chip shows up either as memory not yet set up or as blank bytes of 0xFF. The
  // empty test comes first so that index 0 is not read from an empty vector.
  EXPECT_TRUE(rig.unit1.Memory().empty() || rig.unit1.Memory()[0] == 0xFF);
  EXPECT_FALSE(Holds(rig.Out(), "操作成功"));
  // The counter must not advance when no chip received the number, or a serial number would be
  // lost.
  EXPECT_EQ(rig.s.Ctl.SNEdit.Text, "0x100");
}

TEST(Steps, NothingRunsAfterAFailedStep) {
  CliRig rig;
  // Channel 2 fails in `auto` while channel 1 is free to finish. One failed channel is enough to
  // stop the steps that follow.
  rig.unit2.faults.silent_from = 3;
  WriteFile(rig.Path("img.bin"), Random(k64K, 3));
  EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "auto", "erase", "save",
                     rig.Path("out.bin")}),
            cli::kExitStation);
  EXPECT_FALSE(Holds(rig.Out(), "芯片擦除"));
  // Opening the file for reading fails, so `save` did not even create it.
  EXPECT_FALSE(std::ifstream(rig.Path("out.bin")).good());
}

// A line short of a programmer is refused before any chip is touched, on the unit that did
// answer too; as many as expected run as usual.
TEST(Steps, TheExpectedProgrammersMustAllAnswerBeforeAnyChip) {
  struct Case {
    std::vector<std::string> options;
    // Silences channel 2 from the search on, so one programmer is found instead of two.
    bool second_silent;
    int status;
  };
  // The same missing unit fails the run or not depending on what was asked for: two named ports or
  // `--units 2` demand both, while `--units 1` or no option is content with channel 1.
  const Case cases[] = {
      {{"--port", "u1", "--port", "u2"}, true, cli::kExitStation},
      {{"--units", "2"}, true, cli::kExitStation},
      {{"--port", "u1", "--port", "u2"}, false, cli::kExitOk},
      {{"--units", "1"}, true, cli::kExitOk},
      {{}, true, cli::kExitOk},
  };
  for (const auto& c : cases) {
    CliRig rig;
    SCOPED_TRACE(testing::PrintToString(c.options));
    if (c.second_silent) rig.unit2.faults.silent_from = 0;
    WriteFile(rig.Path("img.bin"), Random(k64K, 5));
    EXPECT_EQ(rig.Run(With(c.options, {"chip", "W25x05xx", "load", rig.Path("img.bin"), "auto"})),
              c.status)
        << rig.Err();
    // Looks at channel 1, the unit that did answer. When a programmer is missing, neither its
    // success line nor the line that announces the start may appear, so the refusal came before
    // the operation.
    EXPECT_EQ(Holds(rig.Out(), " C1: 操作成功！"), c.status == cli::kExitOk) << rig.Out();
    EXPECT_EQ(Holds(rig.Out(), "启动自动编程"), c.status == cli::kExitOk) << rig.Out();
  }
}

// The command line parses, and whether the box is enabled is known once the steps run. The message
// on standard error shows that the runner found the error, since the rig prints nothing when
// parsing fails.
TEST(Steps, AUsageErrorFoundOnTheWaySendsNothingMore) {
  CliRig rig;
  WriteFile(rig.Path("img.bin"), Random(k64K, 4));
  EXPECT_EQ(
      rig.Run({"chip", "W25x05xx", "set", "SNEdit", "5", "load", rig.Path("img.bin"), "auto"}),
      cli::kExitUsage);
  EXPECT_TRUE(Holds(rig.Err(), "set SNEdit: the window disables it now"));
  // Not even the search has reached the unit: the refused `set` stands before the first step that
  // needs a programmer.
  EXPECT_TRUE(rig.unit1.Received().empty());
}

TEST(Steps, AHangUpMidOperationFailsTheRunWithTheReason) {
  CliRig rig;
  WriteFile(rig.Path("img.bin"), Random(k64K, 5));
  // Waits until channel 2 is busy and past its first addresses, so the loss falls inside the
  // operation. Index 1 is channel 2. The runner is told for its message and the core for the
  // hang-up itself; the open-port test stops the hang-up from being repeated once the port is
  // closed.
  rig.on_event = [&rig](int) {
    if (rig.s.Ch[1].Busy && rig.s.Ch[1].CurAdr >= 16 && rig.port2.IsOpen()) {
      rig.runner->HangUp(1);
      link::SPxComm2RequestHangup(rig.s);
    }
  };
  EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "auto"}), cli::kExitStation);
  EXPECT_TRUE(Holds(rig.Err(), "nxcli: channel 2: the programmer hung up (u2)\n"));
  // Once the time-out that followed; the loss itself now ends the run, and names the unit.
  EXPECT_TRUE(Holds(rig.Err(), "auto: channel 2 failed: 编程器2已断开（u2）！")) << rig.Err();
  // The loss of one unit must not be reported against the other.
  EXPECT_FALSE(Holds(rig.Err(), "channel 1 failed"));
}

TEST(Steps, AnOffLineFailureFailsTheMonitor) {
  CliRig rig;
  WriteFile(rig.Path("img.bin"), Random(k64K, 6));
  rig.unit1.options.cycles = 2;
  rig.unit1.options.cycle_fail_at = 1;
  // Ticks are numbered from 0 and deliveries come as -1. Filtering them out runs the unit's cycle
  // once per tick, independent of how many chunks its replies arrive in.
  rig.on_event = [&rig](int tick) {
    if (tick >= 0) rig.unit1.RunCycle();
  };
  EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "download", "offline-monitor",
                     "2"}),
            cli::kExitChip);
  // Two cycles are set up and one of them fails, so the total of bad chips is 1 and the run ends
  // with the chip status, although the link worked throughout.
  EXPECT_EQ(rig.s.NgTotal, 1);
  EXPECT_TRUE(Holds(rig.Err(), "nxcli: offline-monitor: 1 chip failed (NG)\n"));
}

TEST(Steps, ASignalEndsAnOpenMonitorAsUsualAndNoStepMoreRuns) {
  CliRig rig;
  rig.on_event = [&rig](int t) {
    // Tick 100 is 1000 ms on the rig's clock, at 10 ms a tick. The monitor has no count here and
    // would stay open, so the signal is its ordinary ending: status zero, but the `erase` behind
    // it is dropped.
    if (t == 100) rig.runner->Interrupt(SIGINT);
  };
  EXPECT_EQ(rig.Run({"offline-monitor", "erase"}), cli::kExitOk);
  EXPECT_TRUE(Holds(rig.Out(), "进入脱机监控模式!"));
  EXPECT_FALSE(Holds(rig.Out(), "芯片擦除"));
}

TEST(Steps, ASignalDuringAnOperationEndsTheRunAsTheWindowCloses) {
  CliRig rig;
  WriteFile(rig.Path("img.bin"), Random(k64K, 7));
  rig.on_event = [&rig](int) {
    // Interrupts at the first event that finds channel 1 busy. Unlike the open monitor, an
    // operation cut short has no result, so the status tells the signal: 128 + 15 = 143 for
    // SIGTERM.
    if (rig.s.Ch[0].Busy) rig.runner->Interrupt(SIGTERM);
  };
  EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "auto"}), 128 + SIGTERM);
  // The run must also leave the core closed down, with the port released and the signal recorded.
  EXPECT_FALSE(rig.port1.IsOpen());
  EXPECT_EQ(rig.s.ExitSignal, SIGTERM);
}

// A script tells a chip that failed (1) from a station that could not do the work (3).
TEST(ExitStatus, TellsABadChipFromAStationThatCouldNotWork) {
  struct Case {
    const char* name;
    const char* step;
    bool flip_a_byte;   // channel 1's chip differs from the buffer
    // -1 means no fault; other values are sent as the reply's error byte.
    int error_code;     // channel 1 answers its operation's next reply with this code
    bool silent;        // channel 1 falls silent once the operation runs
    bool missing_file;  // the image is not there
    int status;
  };
  const Case cases[] = {
      {"Passes", "verify", false, -1, false, false, cli::kExitOk},
      {"VerifyDiffers", "verify", true, -1, false, false, cli::kExitChip},
      {"ChipNotBlank", "blank", false, -1, false, false, cli::kExitChip},
      {"NoChipInTheSocket", "verify", false, 0x60, false, false, cli::kExitChip},
      {"PacketErrorOnTheLink", "verify", false, 0x20, false, false, cli::kExitStation},
      {"UnitFallsSilent", "verify", false, -1, true, false, cli::kExitStation},
      {"FileUnreadable", "verify", false, -1, false, true, cli::kExitStation},
  };
  const Bytes image = Random(k64K, 9);
  auto arrange = [&image](CliRig& rig) {
    WriteFile(rig.Path("img.bin"), image);
    // Both chips hold the image from the start, so `verify` passes without programming, and
    // `blank` fails without an added fault.
    for (int n = 0; n < 2; ++n) rig.unit(n).Memory().assign(image.begin(), image.end());
  };
  // The run is the same up to its last reply, the operation's result.
  int result_reply = 0;
  {
    CliRig rig;
    arrange(rig);
    ASSERT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), "verify"}), cli::kExitOk);
    // Replies count from 0, so the last of N has index N - 1. Measuring it in a passing run spares
    // the test a fixed number that would change with the protocol's steps. The faults below use it
    // to replace or withhold the final result alone.
    result_reply = rig.unit1.RepliesSent() - 1;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CliRig rig;
    arrange(rig);
    // `arrange` has just written the file, so it is removed afterwards. The step list stays the
    // same and the load is what fails.
    if (c.missing_file) std::remove(rig.Path("img.bin").c_str());
    // One bit in one byte is enough for `verify` to blame the chip.
    if (c.flip_a_byte) rig.unit1.Memory()[0x1234] ^= 0x10;
    if (c.error_code >= 0) {
      rig.unit1.faults.error_at = result_reply;
      rig.unit1.faults.error_code = static_cast<uint8_t>(c.error_code);
    }
    if (c.silent) rig.unit1.faults.silent_from = result_reply;
    EXPECT_EQ(rig.Run({"chip", "W25x05xx", "load", rig.Path("img.bin"), c.step}), c.status)
        << rig.Err();
  }
}

// Covers the rule for combining failures without running any steps. A station failure outweighs a
// chip failure in either order, so the order of `Note` calls does not matter, and a signal
// outweighs a noted failure: SIGTERM gives 143 even after a bad chip.
TEST(ExitStatus, TheGravestFailureOfARunDecides) {
  struct Case {
    std::vector<cli::Failure> failures;
    int signal;
    int status;
  };
  using F = cli::Failure;
  const Case cases[] = {
      {{}, 0, cli::kExitOk},
      {{F::Chip}, 0, cli::kExitChip},
      {{F::Chip, F::Station}, 0, cli::kExitStation},
      {{F::Station, F::Chip}, 0, cli::kExitStation},
      {{F::CommandLine}, 0, cli::kExitUsage},
      {{F::Chip}, SIGTERM, 128 + SIGTERM},
  };
  for (const auto& c : cases) {
    cli::RunOutcome outcome;
    for (F f : c.failures) outcome.Note(f);
    EXPECT_EQ(outcome.Status(c.signal), c.status) << c.failures.size();
  }
}

// Pins which device codes count against the chip. No code at all and -1 both mean the station. A
// code put in the wrong list would make a script discard a good chip or retry a bad one.
TEST(ExitStatus, ADeviceCodeCountsForTheChipUnlessItIsAboutTheLinkOrTheUnit) {
  EXPECT_EQ(cli::ChannelFailure(std::nullopt), cli::Failure::Station);  // a time-out
  EXPECT_EQ(cli::ChannelFailure(-1), cli::Failure::Station);
  for (int code : {0x2C, 0x2D, 0x31, 0x34, 0x36, 0x38, 0x40, 0x60, 0x15}) {
    EXPECT_EQ(cli::ChannelFailure(code), cli::Failure::Chip) << code;
  }
  for (int code : {0x20, 0x23, 0x25, 0x43}) {
    EXPECT_EQ(cli::ChannelFailure(code), cli::Failure::Station) << code;
  }
}

}  // namespace
