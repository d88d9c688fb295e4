// The File menu's saves beside the binary one: Intel HEX and project files, chosen with the
// mouse and answered through the file dialog as an operator does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QToolButton>
#include <fstream>

#include "base/data_buffer.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "data/record_loaders.h"
#include "gui/main_window.h"
#include "gui_steps.h"
#include "shown_shell.h"

namespace {

struct MenuShell : nxtest::ShownShell {
  std::string Path(const char* name) { return dir.path() + "/" + name; }
  // A 24xx16 with `bytes` loaded through the load button.
  void LoadEeprom(const std::string& bytes) {
    // The chip comes first because a change of chip drops a file that is already loaded.
    nx::chips::ChooseChip(S(), *nx::chips::FindChipEntry("24xx16"));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the dialog opens it.
    std::ofstream(Path("in.bin"), std::ios::binary) << bytes;
    ASSERT_TRUE(nxtest::AnswerFileDialog(Path("in.bin"), [&] {
      QTest::mouseClick(Find<QToolButton>("SpdBtnOpen"), Qt::LeftButton);
    }));
    ASSERT_TRUE(S().DataLoaded);
  }
  // True only when the entry was clicked and a file dialog took the answer. A missing entry fails
  // inside the lambda, and no dialog then leaves the result false.
  bool Menu(const char* entry, const std::string& answer) {
    return nxtest::AnswerFileDialog(answer, [&] {
      ASSERT_TRUE(nxtest::ClickMenuEntry(shell->MainWindow(), "File1", entry)) << entry;
    });
  }
};

std::string Bytes(size_t n) {
  std::string s(n, '\0');
  // Gives 7, 38, 69 and so on, wrapping after i = 8 (255) to 30 at i = 9. As 31 is odd, all 256
  // values occur before the pattern repeats.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 31 + 7);
  return s;
}

TEST(FileMenu, SaveAsIntelHexWritesWhatTheLoaderReadsBack) {
  MenuShell sh;
  const std::string bytes = Bytes(2048);
  sh.LoadEeprom(bytes);
  ASSERT_TRUE(sh.Menu("SaveHexFile1", sh.Path("out.hex")));
  EXPECT_EQ(sh.TakeBoxes(), std::vector<std::string>{"文件\"" + sh.Path("out.hex") + "\"已保存！"});

  nx::base::DataBuffer back;
  // A byte the HEX file leaves out stays 0xFF and shows up in the comparison, unless 0xFF is its
  // right value.
  back.FillAll(0xFF);
  nx::data::LoadState st;
  std::string error;
  ASSERT_TRUE(nx::data::LoadIntelHex(sh.Path("out.hex"), back, st, error)) << error;
  EXPECT_EQ(st.Refusal, nx::data::kRecordOk);
  EXPECT_EQ(st.Start, 0u);
  // End is the last address used, not one past it.
  EXPECT_EQ(st.End, 2047u);
  const auto got = back.Range(0, 2047);
  EXPECT_EQ(std::string(got.begin(), got.end()), bytes);
}

TEST(FileMenu, ProjectSavedAndLoadedFromTheFileMenuBringsTheDataBack) {
  MenuShell sh;
  const std::string bytes = Bytes(2048);
  sh.LoadEeprom(bytes);
  ASSERT_TRUE(sh.Menu("FileSaveProject1", sh.Path("line.qrp")));
  sh.TakeBoxes();
  // Wiped so that the comparison below can pass only with data the project file brought back.
  sh.S().Data.DataBuf.FillAll(0x00);
  ASSERT_TRUE(sh.Menu("FileLoadProject1", sh.Path("line.qrp")));
  sh.TakeBoxes();
  const auto got = sh.S().Data.DataBuf.Range(0, 2047);
  EXPECT_EQ(std::string(got.begin(), got.end()), bytes);
  EXPECT_TRUE(sh.S().DataLoaded);
}

}  // namespace
