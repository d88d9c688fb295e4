// Reading nxcli's command line: the steps it yields, and every usage error naming its
// problem before anything runs.
#include "cli/args.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/help.h"

namespace {

using namespace nx::cli;

// Splits at white space and knows no quotes, so a table line cannot hold an argument that is empty
// or contains a blank. An empty line yields no words at all.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Takes words already split, which lets a test pass a braced list or a very long argument.
CommandLine Parse(const std::vector<std::string>& args) {
  return ParseCommandLine(args);
}

struct GoodCase {
  const char* line;
  // Just the kinds are compared here; the values the steps carry are checked in
  // KeepsTheValuesOfItsSteps.
  std::vector<StepKind> kinds;
};

class GoodLine : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodLine, GivesItsStepsInOrder) {
  const auto cl = ParseCommandLine(Words(GetParam().line));
  // Checked first, since the steps of a refused line say nothing about order.
  ASSERT_EQ(cl.Error, "") << GetParam().line;
  std::vector<StepKind> kinds;
  for (const auto& s : cl.Steps) kinds.push_back(s.Kind);
  EXPECT_EQ(kinds, GetParam().kinds);
}

using K = StepKind;
// Several rows turn on optional arguments: in "offline-monitor blank" and "compare compare 2
// verify" the word after the step is no number, so it begins the next step. An item may be given
// by its caption or its index, and control names ignore case. Options such as --port, in either
// spelling, add no step.
INSTANTIATE_TEST_SUITE_P(
    Lines, GoodLine,
    ::testing::Values(GoodCase{"chip W25x40xx load a.bin auto", {K::Chip, K::Load, K::Auto}},
                      GoodCase{"chip w25X40XX erase", {K::Chip, K::Erase}},  // case is no matter
                      GoodCase{"chip 24xx16 set EnEraseChk 1 set SNEdit 0x100 program verify",
                               {K::Chip, K::Set, K::Set, K::Program, K::Verify}},
                      GoodCase{"set RadioGpVolt 5.0V set radiogpvolt 2 set SpinEditIn 1500",
                               {K::Set, K::Set, K::Set}},
                      GoodCase{"chip 24xx16 address-write 0x10 AB12 id read",
                               {K::Chip, K::AddressWrite, K::Id, K::Read}},
                      GoodCase{"download offline-monitor 30 list-ports",
                               {K::Download, K::OfflineMonitor, K::ListPorts}},
                      GoodCase{"offline-monitor blank", {K::OfflineMonitor, K::Blank}},
                      GoodCase{"compare compare 2 verify", {K::Compare, K::Compare, K::Verify}},
                      GoodCase{"project-load a.qrp project-save b.qrp save c.bin",
                               {K::ProjectLoad, K::ProjectSave, K::Save}},
                      GoodCase{
                          "--port /dev/pts/3 --port=/dev/pts/4 --demo firmware-upgrade list-chips",
                          {K::FirmwareUpgrade, K::ListChips}},
                      GoodCase{"set CheckBoxSN 1 fixed-sn 0x100 AB12", {K::Set, K::FixedSerial}}));

struct BadCase {
  const char* line;
  const char* names;  // a part of the message that names the problem
};

class BadLine : public ::testing::TestWithParam<BadCase> {};

// A line that is wrongly accepted fails too, because its empty message contains none of the
// expected parts.
TEST_P(BadLine, IsAUsageErrorThatNamesTheProblem) {
  const auto cl = ParseCommandLine(Words(GetParam().line));
  EXPECT_NE(cl.Error.find(GetParam().names), std::string::npos)
      << GetParam().line << " -> " << cl.Error;
}

// Many numbers sit just outside a limit: 299 under 300, 1000001 over 1000000, 0x10000 over 0xFFFF
// and 0x100000000 over 32 bits. Others fail on form: 0x1000 would fit as a number but has 6
// characters where the box takes 4. An option with no value and one with an empty value get
// different messages. Options belong to their step, so --since, which records accepts, is unknown
// to serials.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadLine,
    ::testing::Values(
        BadCase{"", "no step given"}, BadCase{"--port", "--port needs a PATH"},
        BadCase{"--port= auto", "--port: the PATH is empty"},
        BadCase{"--records", "--records needs a DB"},
        BadCase{"--units 3 auto", "--units '3': nxcli drives one or two programmers"},
        BadCase{"--units=0 auto", "--units '0'"}, BadCase{"--units", "--units needs a N"},
        BadCase{"--records= auto", "--records: the DB is empty"},
        BadCase{"--verbose auto", "unknown option '--verbose'"},
        BadCase{"autoo", "unknown step 'autoo'; did you mean auto?"},
        BadCase{"chip", "chip: needs a chip NAME"},
        // The closest captions are listed.
        BadCase{"chip W25Q40", "no chip named 'W25Q40'; the closest captions: W25x40xx"},
        BadCase{"load", "load: needs a FILE"},
        BadCase{"set EnErase 1", "no control named 'EnErase'; the closest: EnEraseChk"},
        BadCase{"set EnEraseChk", "set: needs a VALUE"},
        BadCase{"set EnEraseChk 2", "set EnEraseChk: '2' is not 1 or 0"},
        BadCase{"set RadioGpVolt 3", "set RadioGpVolt: '3' is none of its items: 0 (3.3V)"},
        BadCase{"set RadioGpVolt 12V", "'12V' is none of its items"},
        BadCase{"set SpinEditIn 299", "'299' is not a whole number from 300 to 1500"},
        BadCase{"set SpinEditNumb 1000001", "from 0 to 1000000"},
        BadCase{"set SNEdit 12a", "set SNEdit: '12a' is not a number"},
        BadCase{"set SNEdit 0x100000000", "at most 32 bits"},
        BadCase{"set GainEdit 0x1000", "longer than the box's 4 characters"},
        BadCase{"set ComBoxWP8 8", "set ComBoxWP8: '8' is none of its items"},
        BadCase{"set EditLogName", "needs a VALUE"},
        BadCase{"address-write 0x10", "address-write: needs a TEXT"},
        BadCase{"address-write zz AB", "ADDR 'zz' is not a number"},
        BadCase{"address-write 0x10000 AB", "outside 0 to 0xFFFF"},
        BadCase{"fixed-sn 0x8200000 AB", "past the end of the data buffer"},
        BadCase{"offline-monitor 0", "SECONDS must be a whole number from 1 on"},
        BadCase{"compare 3", "compare: CHANNEL must be 1 or 2"},
        BadCase{"compare 0", "compare: CHANNEL must be 1 or 2"},
        BadCase{"records --since 2026-13-01", "not a date YYYY-MM-DD"},
        BadCase{"records --chip W25Q40", "the closest captions: W25x40xx"},
        BadCase{"records --limit 5", "records: unknown option '--limit'"},
        BadCase{"auto records", "records: runs alone"},
        BadCase{"serials", "serials: --product NAME is needed"},
        BadCase{"serials --product", "serials: --product needs a value"},
        BadCase{"serials --product p --unsettled-after 1h", "'1h' is not a number of minutes"},
        BadCase{"serials --product p --since 2026-01-01", "serials: unknown option '--since'"},
        BadCase{"auto serials --product p", "serials: runs alone"}));

TEST(CommandLine, AnAddressWriteTooLongForOnePacketIsRefused) {
  // The address is good, so the length is all there is to complain about. The expected part stops
  // before the limit, which leaves that figure unchecked.
  const auto cl = Parse({"address-write", "0", std::string(5000, 'A')});
  EXPECT_NE(cl.Error.find("TEXT has 5000 bytes; one write takes at most"), std::string::npos);
}

TEST(CommandLine, KeepsTheValuesOfItsSteps) {
  const auto cl = Parse({"--port", "/dev/a", "chip", "24xx16", "set", "RadioGpVolt", "1.8v", "set",
                         "AddrEdit", "-1", "offline-monitor", "7", "records"});
  // The steps before it are good, yet the closing "records" spoils the whole line. The same words
  // without it are accepted below.
  ASSERT_EQ(cl.Error, "records: runs alone, not among other steps");
  const auto ok = Parse({"--port", "/dev/a", "chip", "24xx16", "set", "RadioGpVolt", "1.8v", "set",
                         "AddrEdit", "-1", "offline-monitor", "7"});
  // The indexing and the pointers below rely on a successful parse, so the test stops here
  // otherwise.
  ASSERT_EQ(ok.Error, "");
  EXPECT_EQ(ok.Ports, std::vector<std::string>{"/dev/a"});
  EXPECT_EQ(ok.Steps[0].Chip->Caption, "24xx16");
  EXPECT_EQ(ok.Steps[1].Control->Name, "RadioGpVolt");
  // The caption "1.8v" is matched without regard to case and kept as the item's index, 2.
  EXPECT_EQ(ok.Steps[1].Value.Number, 2);
  // A leading minus does not turn the value into an option, and the box's text is kept as typed.
  EXPECT_EQ(ok.Steps[2].Value.Text, "-1");
  EXPECT_EQ(ok.Steps[3].Seconds, 7);
}

TEST(CommandLine, RecordsTakesItsQuery) {
  // --records=local is a general option and stands before the step, while the word "records" is
  // the step itself and the options after it form its query.
  const auto cl = Parse(
      {"--records=local", "records", "--since", "2026-12-01", "--chip", "w25x40xx", "--csv", "r"});
  ASSERT_EQ(cl.Error, "");
  EXPECT_EQ(cl.RecordsOption, "local");
  // Only a line with a records step is known to fill this, so it is checked before it is
  // dereferenced.
  ASSERT_TRUE(cl.Records);
  EXPECT_EQ(cl.Records->Since, "2026-12-01");
  // The query holds the catalogue's spelling, not the lower-case one typed.
  EXPECT_EQ(cl.Records->Chip, "W25x40xx");
  EXPECT_EQ(cl.Records->Csv, "r");
}

TEST(CommandLine, HelpExplainsEveryStepWithAnExampleAndEveryControl) {
  const std::string help = HelpText();
  for (const auto& s : StepSyntaxes()) {
    // The line break and two blanks tie the word to the start of an entry, so a mention elsewhere
    // in the text does not count.
    EXPECT_NE(help.find("\n  " + std::string(s.Word)), std::string::npos) << s.Word;
    EXPECT_NE(help.find("e.g. " + std::string(s.Example)), std::string::npos) << s.Word;
    // Each example is itself a good command line.
    auto words = Words(std::string(s.Example));
    // An example starts with the program's name, which the parser does not expect.
    words.erase(words.begin());
    // An example may pipe its output into another program. After the name is dropped, "list-chips
    // | grep W25" would be four words, and cutting to one keeps just the step.
    if (words.size() > 2 && words[1] == "|") words.resize(1);
    EXPECT_EQ(ParseCommandLine(words).Error, "") << s.Example;
  }
  for (const auto& c : SettableControls()) {
    // The blank after the name keeps a longer name with the same beginning from passing for it.
    EXPECT_NE(help.find("\n  " + std::string(c.Name) + " "), std::string::npos) << c.Name;
  }
}

}  // namespace
