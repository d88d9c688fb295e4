// nxcli speaks the language of its locale: English for an English one, the program's own
// words for any other. Its arguments are the same in every locale.
#include <gtest/gtest.h>

#include <cctype>

#include "cli_process.h"
#include "fast_timers.h"

namespace {

using nxtest::Holds;
using nxtest::Result;

struct LocaleCase {
  const char* locale;
  const char* ok_line;      // a channel's line after a good Auto
  const char* silent_note;  // the reason nxcli gives for a unit that fell silent
};

class CliLanguage : public nxtest::Cli, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(CliLanguage, LinesAndReasonsFollowTheLocale) {
  const LocaleCase& c = GetParam();
  env_["LC_ALL"] = c.locale;
  nxtest::FastTimers fast;
  auto sim = TwoUnits({"--fault-unit", "2", "--silent-from", "3"});
  ASSERT_EQ(sim->Ports().size(), 2u);
  WriteFile("image.bin", Random(64 * 1024, 12));
  // A script names a choice by the program's own caption in every locale.
  const Result r =
      Run(PortArgs(sim->Ports()) + QStringList{"chip", "W25x05xx", "load", "image.bin", "set",
                                               "RadioGrpSumDP", "显示文件校验和", "auto"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(Holds(r.out, c.ok_line)) << r.out;
  EXPECT_TRUE(Holds(r.err, std::string("nxcli: auto: channel 2 failed: ") + c.silent_note))
      << r.err;
  // The unit's name is read back from the search's line in either language.
  const Result ports = Run(PortArgs(sim->Ports()) + QStringList{"list-ports"});
  EXPECT_TRUE(Holds(ports.out, "VarnixNX-Plus")) << ports.out;
}

INSTANTIATE_TEST_SUITE_P(
    Locales, CliLanguage,
    ::testing::Values(
        LocaleCase{"en_US.UTF-8", " C1: Operation OK!", "Chip2 : operation timed out!"},
        LocaleCase{"en_GB.UTF-8", " C1: Operation OK!", "Chip2 : operation timed out!"},
        LocaleCase{"zh_CN.UTF-8", " C1: 操作成功！", "芯片2 ：操作超时！"},
        LocaleCase{"C.UTF-8", " C1: 操作成功！", "芯片2 ：操作超时！"},
        LocaleCase{"de_DE.UTF-8", " C1: 操作成功！", "芯片2 ：操作超时！"}),
    [](const ::testing::TestParamInfo<LocaleCase>& p) {
      std::string name = p.param.locale;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
