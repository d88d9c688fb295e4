#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/log_menu.h"
#include "base/text_codec.h"
#include "session/log_lines.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

using namespace nx;

namespace {

// Binary mode keeps CR LF and GBK bytes as they are on disk. A file that cannot be opened gives an
// empty string, not a failure.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Channels are counted from 0 in the call but shown from 1, so channel 0 prints as "C1:". A direct
// line gets neither time nor prefix.
TEST(LogLines, EachFormHasItsPrefix) {
  nxtest::Harness h;
  session::AddInfoLine(h.s, "Hello");
  session::AddChannelLine(h.s, 0, "操作成功！");
  session::AddChannelLine(h.s, 1, "操作成功！");
  session::AddDirectLine(h.s, "..........");
  EXPECT_EQ(h.s.Log.Lines(),
            (std::vector<std::string>{"> 14:05:09 Hello", "> 14:05:09 C1: 操作成功！",
                                      "> 14:05:09 C2: 操作成功！", ".........."}));
  EXPECT_GE(h.ui.changes, 4);
}

TEST(LogLines, ClearEmptiesAndTheNextLineStartsANewList) {
  nxtest::Harness h;
  session::AddInfoLine(h.s, "one");
  // Kept for comparison because the number of lines alone could not show that a clear took place
  // once new lines have been added.
  const auto clears = h.s.Log.Clears();
  app::ClearInformation1Click(h.s);
  EXPECT_TRUE(h.s.Log.Lines().empty());
  EXPECT_NE(h.s.Log.Clears(), clears);
  session::AddInfoLine(h.s, "two");
  EXPECT_EQ(h.s.Log.Lines(), std::vector<std::string>{"> 14:05:09 two"});
}

// CR LF stands between the lines with none after the last, unlike the saved file, where each line
// ends with it.
TEST(LogLines, CopyPutsTheWholeTextOnTheClipboard) {
  nxtest::Harness h;
  session::AddInfoLine(h.s, "one");
  session::AddDirectLine(h.s, "two");
  app::CopyInformation1Click(h.s);
  EXPECT_EQ(h.ui.clipboard, "> 14:05:09 one\r\ntwo");
}

TEST(SaveInformation, WritesGbkLinesWithCrLfReplacingTheFile) {
  nxtest::TempDir dir;
  const std::string path = dir.path() + "/info.log";
  // Longer than the new text, so old bytes left over from a write without truncation would show in
  // the comparison.
  std::ofstream(path) << std::string(5000, 'x');
  nxtest::Harness h;
  session::AddInfoLine(h.s, "芯片1 ：开始芯片编程......");
  // An empty line is saved as a bare CR LF, which explains the doubled ending expected below.
  session::AddDirectLine(h.s, "");
  h.ui.next_file = path;
  app::SaveInfotoFile1Click(h.s);

  ASSERT_EQ(h.ui.filters.size(), 1u);
  EXPECT_EQ(h.ui.filters[0].Filter, "All Log Files(*.Log)|*.log");
  EXPECT_EQ(h.ui.filters[0].DefaultExt, "log");
  const std::string saved = ReadFile(path);
  EXPECT_EQ(saved, base::ToGbk("> 14:05:09 芯片1 ：开始芯片编程......\r\n\r\n"));
  EXPECT_EQ(base::FromGbk(saved), "> 14:05:09 芯片1 ：开始芯片编程......\r\n\r\n");
  EXPECT_NE(saved.find("\xD0\xBE"), std::string::npos);  // 芯 in GBK
  EXPECT_TRUE(h.ui.error_boxes.empty());
}

TEST(SaveInformation, WithUtf8ChosenWritesUtf8LinesWithLf) {
  nxtest::TempDir dir;
  const std::string path = dir.path() + "/info.log";
  nxtest::Harness h;
  h.s.Ctl.LogCfgForm.RadioGrpEnc.ItemIndex = 1;
  session::AddInfoLine(h.s, "芯片1 ：开始芯片编程......");
  session::AddDirectLine(h.s, "");
  h.ui.next_file = path;
  app::SaveInfotoFile1Click(h.s);
  EXPECT_EQ(ReadFile(path), "> 14:05:09 芯片1 ：开始芯片编程......\n\n");
  EXPECT_TRUE(h.ui.error_boxes.empty());
}

TEST(SaveInformation, CancellingWritesNothing) {
  nxtest::Harness h;
  session::AddInfoLine(h.s, "one");
  // An empty next_file plays the user cancelling the dialog.
  h.ui.next_file.reset();
  app::SaveInfotoFile1Click(h.s);
  EXPECT_TRUE(h.ui.error_boxes.empty());
  EXPECT_EQ(h.s.Log.Lines().size(), 1u);
}

// The missing directories are not created: the system's own message reaches the box and both log
// lines stay.
TEST(SaveInformation, AnUnwritablePathShowsTheSystemErrorAndKeepsTheLog) {
  nxtest::TempDir dir;
  nxtest::Harness h;
  session::AddInfoLine(h.s, "one");
  session::AddInfoLine(h.s, "two");
  h.ui.next_file = dir.path() + "/no/such/dir/info.log";
  app::SaveInfotoFile1Click(h.s);
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  EXPECT_NE(h.ui.error_boxes[0].find("No such file or directory"), std::string::npos);
  EXPECT_EQ(h.s.Log.Lines().size(), 2u);
}

TEST(SaveInformation, AFailedSaveLeavesTheOldFileWhole) {
  nxtest::TempDir dir;
  const std::string path = dir.path() + "/info.log";
  std::ofstream(path) << "old content";
  // Takes away write permission on the directory, not on the file. The old file itself could still
  // be opened for writing, so the save is refused only because it must first create a temporary
  // file beside it.
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  nxtest::Harness h;
  session::AddInfoLine(h.s, "new");
  h.ui.next_file = path;
  app::SaveInfotoFile1Click(h.s);
  // Given back before the checks, so that the directory's contents can be deleted again whatever
  // the checks say.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  if (geteuid() != 0) {
    // root writes anywhere; elsewhere the directory refuses the temporary file.
    EXPECT_EQ(h.ui.error_boxes.size(), 1u);
    EXPECT_EQ(ReadFile(path), "old content");
  }
}

TEST(TextCodec, RoundTripsChineseAndMarksWhatGbkCannotHold) {
  EXPECT_EQ(base::FromGbk(base::ToGbk("操作失败！错误代码: 0%d")), "操作失败！错误代码: 0%d");
  // The four UTF-8 bytes of the emoji become a single "?". The literal is split because a "b"
  // right after \x80 would be read as another hexadecimal digit.
  EXPECT_EQ(base::ToGbk("a\xF0\x9F\x98\x80"
                        "b"),
            "a?b");  // an emoji has no GBK form
  // 0xFF starts no GBK character, so it turns into U+FFFD, whose UTF-8 form is EF BF BD, and the
  // "b" after it survives.
  EXPECT_EQ(base::FromGbk("a\xFF"
                          "b"),
            "a\xEF\xBF\xBD"
            "b");
}

}  // namespace
