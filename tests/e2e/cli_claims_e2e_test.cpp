// nxcli and claimed serial numbers: a project that would number chips again from below the
// record's numbers is refused unless the script gives the next number, the product and the
// counter outlast a run, and `records --serial` picks rows by their numbers.
#include <gtest/gtest.h>

#include <string>

#include "cli_process.h"

namespace {

using nxtest::Cli;
using nxtest::Holds;
using nxtest::Result;

class CliClaims : public Cli {
 protected:
  void SetUp() override {
    sim_ = TwoUnits();
    ASSERT_EQ(sim_->Ports().size(), 2u);
    WriteFile("image.bin", Random(256, 5));
  }
  // Steps on both units.
  Result Steps(const QStringList& steps) { return Run(PortArgs(sim_->Ports()) + steps); }
  // Numbers on at 0x10 of a 24xx02 for product board-5, two Autos (0x100 to 0x103), and
  // the set-up saved as a project whose counter stands at 0x100.
  void NumberFourChips() {
    const Result r =
        Steps({"chip",  "24xx02",       "load",        "image.bin", "set", "CheckBoxSN",
               "1",     "set",          "AddrEdit",    "0x10",      "set", "ChkBoxPCSN",
               "1",     "set",          "ProductEdit", "board-5",   "set", "SNEdit",
               "0x100", "project-save", "line.qrp",    "auto",      "auto"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(Holds(r.out, "C2: 序列号 0x00000103\n")) << r.out;
  }
  std::unique_ptr<nxtest::SimProcess> sim_;
};

TEST_F(CliClaims, AProjectThatSetsTheCounterBackIsRefusedUntilSetSNEditMovesIt) {
  NumberFourChips();

  const Result back = Steps({"project-load", "line.qrp", "auto"});
  EXPECT_EQ(back.status, 3);
  EXPECT_TRUE(Holds(back.err,
                    "nxcli: auto: the project set SNEdit to 0x100, at or below serial "
                    "number 0x00000103 already claimed for product 'board-5'"))
      << back.err;
  EXPECT_FALSE(Holds(back.out, "操作成功！")) << back.out;

  // A number still on the claimed ones is refused at the step that sets it.
  const Result low = Steps({"project-load", "line.qrp", "set", "SNEdit", "0x102", "auto"});
  EXPECT_EQ(low.status, 3);
  EXPECT_TRUE(Holds(low.err,
                    "序列号初值 0x00000102 不大于产品 board-5 已领用的最大序列号 "
                    "0x00000103"))
      << low.err;
  EXPECT_TRUE(Holds(low.err, "nxcli: set SNEdit: refused")) << low.err;

  const Result next = Steps({"project-load", "line.qrp", "set", "SNEdit", "0x200", "auto"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(Holds(next.out, "C1: 序列号 0x00000200\n")) << next.out;
  EXPECT_TRUE(Holds(next.out, "C2: 序列号 0x00000201\n")) << next.out;
}

// A later run keeps the product without being told, and its counter starts past every
// number claimed for it, with a line saying where that number came from.
TEST_F(CliClaims, TheProductAndTheCounterOutlastARun) {
  NumberFourChips();
  const Result r = Steps({"chip", "24xx02", "load", "image.bin", "set", "CheckBoxSN", "1", "set",
                          "AddrEdit", "0x10", "set", "ChkBoxPCSN", "1", "auto"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Holds(r.out, "产品 board-5 已领用的最大序列号为 0x00000103（")) << r.out;
  EXPECT_TRUE(Holds(r.out, "C1: 序列号 0x00000104\n")) << r.out;
  EXPECT_TRUE(Holds(r.out, "C2: 序列号 0x00000105\n")) << r.out;
}

// Near 0xFFFFFFFF a run that would need a number past it is refused with the start that
// fits; once the product's numbers reach the top, no refusal proposes a number at all.
TEST_F(CliClaims, NumbersNeverPassTheTopAndNoRefusalProposesOneThatWould) {
  const QStringList setup = {"chip", "24xx02", "load",        "image.bin", "set", "CheckBoxSN",
                             "1",    "set",    "AddrEdit",    "0x10",      "set", "ChkBoxPCSN",
                             "1",    "set",    "ProductEdit", "top-1"};
  const Result wraps = Steps(setup + QStringList{"set", "SNEdit", "0xFFFFFFFF", "auto"});
  EXPECT_EQ(wraps.status, 3);
  EXPECT_TRUE(Holds(wraps.err,
                    "序列号会超过 0xFFFFFFFF，操作未开始：从 0xffffffff 起本次需要 2 "
                    "个序列号"))
      << wraps.err;
  EXPECT_TRUE(Holds(wraps.err, "请把序列号初值改为 0xfffffffd 或更小！")) << wraps.err;
  EXPECT_FALSE(Holds(wraps.out, "操作成功！")) << wraps.out;

  const Result fits = Steps(setup + QStringList{"set", "SNEdit", "0xFFFFFFFD", "auto"});
  ASSERT_EQ(fits.status, 0) << fits.err;
  EXPECT_TRUE(Holds(fits.out, "C1: 序列号 0xfffffffd\n")) << fits.out;
  EXPECT_TRUE(Holds(fits.out, "C2: 序列号 0xfffffffe\n")) << fits.out;

  // A counter typed below the claimed numbers, and the next run's counter from 0.
  const Result below = Steps(setup + QStringList{"set", "SNEdit", "0xFFFFFFFC", "auto"});
  const Result again = Steps(setup + QStringList{"auto"});
  for (const auto* r : {&below, &again}) {
    EXPECT_EQ(r->status, 3);
    EXPECT_TRUE(Holds(r->err,
                      "产品 top-1 已领用到序列号 0xfffffffe，其后已无不超过 0xFFFFFFFF "
                      "的序列号"))
        << r->err;
    EXPECT_FALSE(Holds(r->err, "或更大")) << r->err;
    EXPECT_FALSE(Holds(r->out, "操作成功！")) << r->out;
  }
}

TEST_F(CliClaims, RecordsPrintsTheRowsOfChosenNumbers) {
  NumberFourChips();
  struct Case {
    const char* serial;
    int status;
    const char* said;       // on standard output, or standard error when it fails
    const char* ends = "";  // how standard output ends: the yield is of the rows found
  };
  const Case cases[] = {
      {"0x101", 0, "\n1 rows\n", "\n1 rows\nyield 24xx02: 1 OK, 0 NG, 100.0%\n"},
      // As the serial-number box writes it, and printed so.
      {"0x00000102", 0, "\t0x00000102\t"},
      {"0x101-0x103", 0, "\n3 rows\n"},
      {"256-257", 0, "\n2 rows\n"},
      {"0x200", 0, "\n0 rows\n", "\n0 rows\n"},
      {"0x103-0x101", 2, "records: --serial the range 0x103-0x101 ends below its start"},
      {"board", 2, "records: --serial 'board' is not a serial number"},
  };
  for (const auto& c : cases) {
    const Result r = Run({"records", "--serial", c.serial});
    EXPECT_EQ(r.status, c.status) << c.serial << "\n" << r.err;
    EXPECT_TRUE(Holds(c.status == 0 ? r.out : r.err, c.said)) << c.serial << "\n" << r.out << r.err;
    EXPECT_TRUE(r.out.ends_with(c.ends)) << c.serial << "\n" << r.out;
  }
}

// The ledger after a burnt number and a number another station never used: each number's
// state and place, the hole, and a mistyped product refused with the ones that exist.
TEST_F(CliClaims, SerialsShowsWhereEveryNumberOfTheProductWent) {
  NumberFourChips();
  const Result burnt = Run(PortArgs(sim_->Ports()) + QStringList{"project-load", "line.qrp", "set",
                                                                 "SNEdit", "0x106", "auto"});
  ASSERT_EQ(burnt.status, 0) << burnt.err;

  const Result r = Run({"serials", "--product", "board-5"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      r.out.starts_with("serial_number\tstate\tstation\tchannel\ttime_utc\n0x00000100\tok\t"))
      << r.out;
  EXPECT_TRUE(Holds(r.out, "\t1\t")) << r.out;
  EXPECT_TRUE(Holds(r.out, "\ngap 0x00000104-0x00000105: 2 numbers never claimed\n0x00000106\tok"))
      << r.out;
  EXPECT_TRUE(Holds(r.out,
                    "6 numbers of board-5: 6 ok, 0 burnt by a failed chip, 0 handed to a "
                    "unit off-line, 0 claimed\n"
                    "range 0x00000100-0x00000107 in steps of 1: 1 gap, 2 numbers never "
                    "claimed\n0 unsettled"))
      << r.out;

  const Result csv = Run({"serials", "--product", "board-5", "--csv", "ledger.csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, "6 numbers and 1 gap written to ledger.csv\n");
  const auto bytes = File("ledger.csv");
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_TRUE(
      text.starts_with("\xEF\xBB\xBFserial_number,last_number,state,station,channel,"
                       "time_utc,unsettled\r\n256,256,ok,"))
      << text;
  EXPECT_TRUE(Holds(text, "\r\n260,261,gap,,,,0\r\n262,262,ok,")) << text;

  const Result typo = Run({"serials", "--product", "board-6"});
  EXPECT_EQ(typo.status, 3);
  EXPECT_EQ(typo.out, "");
  EXPECT_TRUE(Holds(typo.err,
                    "serials: no number is claimed for product board-6; products with claims: "
                    "board-5\n"))
      << typo.err;
}

}  // namespace
