#include "app/log_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/log_menu.h"
#include "app/startup.h"
#include "base/text_codec.h"
#include "session/log_lines.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

using namespace nx;

namespace {

namespace fs = std::filesystem;
using nxtest::Harness;

// Opened in binary so that CR LF and GBK bytes can be compared exactly.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Points both the platform's current directory and WorkDir at a temporary directory, so that files
// with automatic names land there. "Log" is made beforehand; tests about a missing or differently
// named directory remove it first.
class LogFileTest : public ::testing::Test {
 protected:
  LogFileTest() {
    h.platform.current_dir = dir.path();
    s.WorkDir = dir.path();
    fs::create_directory(fs::path(dir.path()) / "Log");
  }
  void AddLines(int n, const char* text = "芯片1 ：开始芯片编程......") {
    for (int i = 0; i < n; ++i) session::AddInfoLine(s, text);
  }
  // Throws if the directory does not exist, which also fails the test. The order of the entries is
  // not defined, so callers index the result only where they expect a single file.
  std::vector<fs::path> LogDirFiles(const char* name = "Log") const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(dir.path()) / name)) {
      files.push_back(e.path());
    }
    return files;
  }
  // Switches the dialog to a given name. The click handler reads ItemIndex, so that is set first;
  // the name and mode come after the click, since the handler may change these controls itself.
  // Mode 2 appends, while 0 and 1 both replace the file.
  void GiveName(const std::string& path, int mode) {
    auto& d = s.Ctl.LogCfgForm;
    d.RadioGrpCreat.ItemIndex = 1;
    app::RadioGrpCreatClick(s);
    d.EditLogName.Text = path;
    d.RadioGrpMod.ItemIndex = mode;
  }

  Harness h;
  session::Session& s = h.s;
  // Declared last, yet usable in the constructor's body, which runs after all members are built.
  nxtest::TempDir dir;
};

TEST(AutoLogName, IsTheDateAndTimeWithDashes) {
  struct Case {
    const char* date;
    const char* time;
    const char* name;
  };
  const Case cases[] = {
      {"2026-12-14", "13:35:34", "NX_2026-12-14_13-35-34"},
      {"2027-01-05", "03:24:21", "NX_2027-01-05_03-24-21"},
      {"2027/01/05", "1:35:34 PM", "NX_2027-01-05_1-35-34-PM"},
      {"", "", "NX__"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(app::AutoLogName(c.date, c.time), c.name);
  }
}

TEST_F(LogFileTest, AutomaticNameWritesOnlyMoreThanSixLines) {
  AddLines(6);
  app::WriteLogFile(s);
  EXPECT_TRUE(LogDirFiles().empty());

  AddLines(1);
  app::WriteLogFile(s);
  const auto files = LogDirFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), "NX_2026-12-15_14-05-09.log");
  EXPECT_EQ(ReadText(files[0]), base::ToGbk(s.Log.Text()));
  EXPECT_TRUE(h.ui.error_boxes.empty());
}

// The locale's own date form never reaches the name.
TEST_F(LogFileTest, AutomaticNameIgnoresTheLocalesDateForm) {
  h.platform.date = "5 Jan 2027";
  h.platform.iso_date = "2027-01-05";
  h.platform.time = "03:24:21";
  AddLines(7);
  app::WriteLogFile(s);
  const auto files = LogDirFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), "NX_2027-01-05_03-24-21.log");
}

// Runs that end in the same second keep every log, each under a name of its own, and a
// file already there is never replaced.
TEST_F(LogFileTest, RunsInTheSameSecondEachKeepTheirLog) {
  std::ofstream(fs::path(dir.path()) / "Log" / "NX_2026-12-15_14-05-09_2.log") << "older";
  for (int run = 0; run < 3; ++run) {
    s.Log.Clear();
    AddLines(7, ("run " + std::to_string(run)).c_str());
    app::WriteLogFile(s);
  }
  const fs::path log_dir = fs::path(dir.path()) / "Log";
  EXPECT_NE(ReadText(log_dir / "NX_2026-12-15_14-05-09.log").find("run 0"), std::string::npos);
  EXPECT_EQ(ReadText(log_dir / "NX_2026-12-15_14-05-09_2.log"), "older");
  EXPECT_NE(ReadText(log_dir / "NX_2026-12-15_14-05-09_3.log").find("run 1"), std::string::npos);
  EXPECT_NE(ReadText(log_dir / "NX_2026-12-15_14-05-09_4.log").find("run 2"), std::string::npos);
  EXPECT_EQ(LogDirFiles().size(), 4u);
  EXPECT_TRUE(h.ui.error_boxes.empty());
}

// What counts is the lines present at the time of writing, here 3, not the 23 added in all.
TEST_F(LogFileTest, ClearInformationBeforeExitLeavesTooFewLines) {
  AddLines(20);
  app::ClearInformation1Click(s);
  AddLines(3);
  app::WriteLogFile(s);
  EXPECT_TRUE(LogDirFiles().empty());
}

TEST_F(LogFileTest, AutomaticFileIsGbkWithCrLf) {
  AddLines(7);
  app::WriteLogFile(s);
  const std::string bytes = ReadText(LogDirFiles()[0]);
  EXPECT_NE(bytes.find("\xD0\xBE\xC6\xAC"), std::string::npos);  // 芯片 in GBK
  EXPECT_EQ(base::FromGbk(bytes), s.Log.Text());
  size_t crlf = 0;
  // Adds one for each CR directly followed by LF. Writing the bound as i + 1 keeps it right for an
  // empty file, where size() - 1 would wrap round to a huge number.
  for (size_t i = 0; i + 1 < bytes.size(); ++i) crlf += bytes[i] == '\r' && bytes[i + 1] == '\n';
  EXPECT_EQ(crlf, 7u);
}

// On a case-sensitive file system "Log" and "LOG" are two names, so the existing directory must be
// searched for, and no second one made beside it.
TEST_F(LogFileTest, LogDirectoryIsFoundWhateverItsCase) {
  fs::remove(fs::path(dir.path()) / "Log");
  fs::create_directory(fs::path(dir.path()) / "LOG");
  AddLines(7);
  app::WriteLogFile(s);
  EXPECT_EQ(LogDirFiles("LOG").size(), 1u);
  EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "Log"));
}

TEST_F(LogFileTest, MissingLogDirectoryIsMade) {
  // Removes the directory only because it is empty; fs::remove throws on one that still holds
  // files.
  fs::remove(fs::path(dir.path()) / "Log");
  AddLines(7);
  app::WriteLogFile(s);
  EXPECT_EQ(LogDirFiles().size(), 1u);
}

// A plain file named "Log" leaves no place for the log directory.
TEST_F(LogFileTest, NoLogDirectoryShowsTheErrorBox) {
  fs::remove(fs::path(dir.path()) / "Log");
  std::ofstream(fs::path(dir.path()) / "Log") << "not a directory";
  AddLines(7);
  app::WriteLogFile(s);
  // Compares the whole list, so a second box for the same failure would fail the test as well.
  EXPECT_EQ(h.ui.error_boxes, std::vector<std::string>{app::kWriteLogFileError});
  EXPECT_EQ(ReadText(fs::path(dir.path()) / "Log"), "not a directory");
}

// The cleared box wins even with ten lines, which would otherwise be enough for an automatic file.
TEST_F(LogFileTest, ClearCheckBoxWritesNothing) {
  s.Ctl.LogCfgForm.CheckBoxLog.Checked = false;
  AddLines(10);
  app::WriteLogFile(s);
  EXPECT_TRUE(LogDirFiles().empty());
}

TEST_F(LogFileTest, GivenNameNewAndOverwriteReplaceTheFileWholly) {
  const std::string path = dir.path() + "/op.log";
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    // Longer than the two short lines written next, so any remainder of it would show.
    std::ofstream(path) << "old contents that are longer than the new ones ......\r\n";
    s.Log.Clear();
    AddLines(2, "x");
    GiveName(path, mode);
    app::WriteLogFile(s);
    EXPECT_EQ(ReadText(path), base::ToGbk(s.Log.Text()));
  }
  EXPECT_TRUE(h.ui.error_boxes.empty());
}

// One line is enough here: the limit of more than six holds for automatic names only.
TEST_F(LogFileTest, GivenNameIsWrittenWhateverTheNumberOfLines) {
  const std::string path = dir.path() + "/short.log";
  AddLines(1, "one");
  GiveName(path, 0);
  app::WriteLogFile(s);
  EXPECT_EQ(ReadText(path), "> 14:05:09 one\r\n");
  EXPECT_TRUE(LogDirFiles().empty());
}

// The header is written when the file is new and not repeated by the second run.
TEST_F(LogFileTest, AppendStartsANewFileWithTheHeaderOnceThenAppends) {
  const std::string path = dir.path() + "/append.log";
  GiveName(path, 2);
  AddLines(1, "first run");
  app::WriteLogFile(s);
  EXPECT_EQ(ReadText(path), "Quorix Log File!\r\n> 14:05:09 first run\r\n");

  // Without this the log would still hold the first run's line, and appending would write it
  // twice.
  app::ClearInformation1Click(s);
  AddLines(1, "second run");
  app::WriteLogFile(s);
  EXPECT_EQ(ReadText(path),
            "Quorix Log File!\r\n> 14:05:09 first run\r\n> 14:05:09 second run\r\n");
}

// An empty name does not fall back to an automatic one: nothing is written and no box appears,
// even with ten lines.
TEST_F(LogFileTest, EmptyGivenNameWritesNothing) {
  GiveName("", 0);
  AddLines(10);
  app::WriteLogFile(s);
  EXPECT_TRUE(LogDirFiles().empty());
  EXPECT_TRUE(h.ui.error_boxes.empty());
}

// A file that cannot be written in its place: a directory of that name.
TEST_F(LogFileTest, FailureKeepsTheOldFileAndReportsByMode) {
  struct Case {
    int mode;
    bool box;
  };
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.mode);
    h.ui.error_boxes.clear();
    const std::string path = dir.path() + "/busy" + std::to_string(c.mode) + ".log";
    // Creating "x" inside makes the target a directory that is not empty, so it can neither be
    // opened as a file nor be replaced by one.
    fs::create_directories(path + "/x");
    GiveName(path, c.mode);
    AddLines(1);
    app::WriteLogFile(s);
    EXPECT_TRUE(fs::is_directory(path + "/x"));
    // A failed append, mode 2, shows no box; the two replacing modes show one each.
    EXPECT_EQ(h.ui.error_boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(h.ui.error_boxes[0], app::kWriteLogFileError);
    }
  }
}

TEST_F(LogFileTest, FailureWithNoOneWatchingGoesToStandardError) {
  const std::string path = dir.path() + "/busy.log";
  fs::create_directories(path + "/x");
  GiveName(path, 0);
  AddLines(1);
  // With an exit signal recorded, the failure must not open a box; the message goes to standard
  // error instead, together with the path.
  s.ExitSignal = 15;
  // Capturing has to begin before the write and end before the checks, so that their own output is
  // not swallowed.
  testing::internal::CaptureStderr();
  app::WriteLogFile(s);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(h.ui.error_boxes.empty());
  EXPECT_NE(err.find("Write Log File error!"), std::string::npos);
  EXPECT_NE(err.find(path), std::string::npos);
}

// Closing the form must both close the open port and write the log. Seven lines are added because
// fewer would leave no automatic file to find.
TEST_F(LogFileTest, FormCloseWritesTheLogAfterClosingThePorts) {
  AddLines(7);
  std::string err;
  h.port1.Open("/dev/ttyUSB0", err);
  app::FormClose(s);
  EXPECT_FALSE(h.port1.IsOpen());
  EXPECT_EQ(LogDirFiles().size(), 1u);
}

// The name box holds a sample text from the start although it is disabled, and automatic naming is
// selected.
TEST(LogCfgForm, StartsWithItsDefaults) {
  Harness h;
  const auto& d = h.s.Ctl.LogCfgForm;
  EXPECT_TRUE(d.CheckBoxLog.Checked);
  EXPECT_EQ(d.RadioGrpCreat.ItemIndex, 0);
  EXPECT_EQ(d.RadioGrpMod.ItemIndex, 0);
  EXPECT_FALSE(d.RadioGrpMod.Enabled);
  EXPECT_FALSE(d.SpeedButtonOP.Enabled);
  EXPECT_FALSE(d.EditLogName.Enabled);
  EXPECT_EQ(d.EditLogName.Text, "NX_2016xx.log");
}

// Goes through off and then on, so both directions are seen. Ticking the box enables the name,
// mode and browse controls even while automatic naming is still selected.
TEST(LogCfgForm, CheckBoxLogEnablesAndDisablesTheOtherControls) {
  Harness h;
  auto& d = h.s.Ctl.LogCfgForm;
  for (bool on : {false, true}) {
    d.CheckBoxLog.Checked = on;
    app::CheckBoxLogClick(h.s);
    EXPECT_EQ(d.RadioGrpCreat.Enabled, on);
    EXPECT_EQ(d.RadioGrpMod.Enabled, on);
    EXPECT_EQ(d.SpeedButtonOP.Enabled, on);
    EXPECT_EQ(d.EditLogName.Enabled, on);
  }
}

// The first change to a given name keeps the sample text. Going back to automatic empties it and
// resets the mode from 2 to 0, so the next change to a given name starts with an empty box.
TEST(LogCfgForm, ChoosingAutomaticEmptiesTheNameAndGivenStartsFromEmpty) {
  Harness h;
  auto& d = h.s.Ctl.LogCfgForm;
  d.RadioGrpCreat.ItemIndex = 1;
  app::RadioGrpCreatClick(h.s);
  EXPECT_TRUE(d.RadioGrpMod.Enabled && d.SpeedButtonOP.Enabled && d.EditLogName.Enabled);
  EXPECT_EQ(d.EditLogName.Text, "NX_2016xx.log");
  d.RadioGrpMod.ItemIndex = 2;

  d.RadioGrpCreat.ItemIndex = 0;
  app::RadioGrpCreatClick(h.s);
  EXPECT_FALSE(d.RadioGrpMod.Enabled || d.SpeedButtonOP.Enabled || d.EditLogName.Enabled);
  EXPECT_EQ(d.RadioGrpMod.ItemIndex, 0);
  EXPECT_EQ(d.EditLogName.Text, "");

  d.RadioGrpCreat.ItemIndex = 1;
  app::RadioGrpCreatClick(h.s);
  EXPECT_EQ(d.EditLogName.Text, "");
}

TEST(LogCfgForm, OkRefusesAnEmptyGivenName) {
  Harness h;
  auto& d = h.s.Ctl.LogCfgForm;
  // Automatic naming is selected here, so the name box is not examined.
  EXPECT_TRUE(app::LogCfgOKClick(h.s));
  d.RadioGrpCreat.ItemIndex = 1;
  // ItemIndex was set without its click handler, so the sample text is still there and must be
  // emptied by hand.
  d.EditLogName.Text.clear();
  EXPECT_FALSE(app::LogCfgOKClick(h.s));
  EXPECT_EQ(h.ui.info_boxes, std::vector<std::string>{"请输入有效的Log文件名称！"});
  d.EditLogName.Text = "/tmp/a.log";
  EXPECT_TRUE(app::LogCfgOKClick(h.s));
}

TEST(LogCfgForm, BrowsePutsTheChosenPathIntoTheName) {
  Harness h;
  h.ui.next_file = "/home/op/run.log";
  app::SpeedButtonOPClick(h.s);
  EXPECT_EQ(h.s.Ctl.LogCfgForm.EditLogName.Text, "/home/op/run.log");
  ASSERT_EQ(h.ui.filters.size(), 1u);
  EXPECT_EQ(h.ui.filters[0].Filter, "All Log Files(*.Log,*.Txt)|*.log;*.Txt");

  // Cancelling the second browse must keep the name chosen by the first.
  h.ui.next_file.reset();
  app::SpeedButtonOPClick(h.s);
  EXPECT_EQ(h.s.Ctl.LogCfgForm.EditLogName.Text, "/home/op/run.log");
}

TEST(LogCfgForm, MenuEntryShowsTheDialog) {
  Harness h;
  app::N5Click(h.s);
  EXPECT_EQ(h.ui.shown, std::vector<seams::Dialog>{seams::Dialog::LogConfig});
}

}  // namespace
