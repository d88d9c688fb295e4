// What the window shows of the loaded file is what the buffer holds: the path box and the
// sum panels follow a load, a refused load and a change of chip, driven through the load
// button with its file dialog and the chip-selection window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <string>
#include <vector>

#include "base/text_format.h"
#include "gui/chip_select_form.h"
#include "gui/main_window.h"
#include "gui_steps.h"
#include "shown_shell.h"

namespace {

using nx::gui::TChipSeltForm;

struct FileShell : nxtest::ShownShell {
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // The load button, and the path pasted into its dialog's name box.
  void LoadThroughDialog(const std::string& path) {
    EXPECT_TRUE(nxtest::AnswerFileDialog(path, [this] {
      QTest::mouseClick(Find<QToolButton>("SpdBtnOpen"), Qt::LeftButton);
    })) << "no file dialog";
  }

  // DevButton, and the chip's entry of the selection window's menu.
  void Choose(const char* caption) {
    bool chosen = false;
    QTimer::singleShot(0, [&] {
      auto* form = shell->MainWindow().findChild<TChipSeltForm*>("ChipSeltForm");
      if (!form) return;
      if (QTest::qWaitFor([form] { return form->PopupMenuNX()->isVisible(); }, 2000)) {
        chosen = nxtest::ChooseIn(form->PopupMenuNX(), caption);
      }
      if (form->isVisible()) form->reject();
    });
    QTest::mouseClick(Find<QPushButton>("DevButton"), Qt::LeftButton);
    ASSERT_TRUE(chosen) << caption;
  }

  std::string Path() { return Find<QLineEdit>("ProductEditX")->text().toStdString(); }
  std::string Panel(int i) {
    auto* label = Find<QLabel>(QString("StatusPanel%1").arg(i).toUtf8().constData());
    return label ? label->text().toStdString() : "no panel";
  }
  // The window refreshes on the next turn of its event loop.
  bool Shows(const std::string& path, const std::string& acc_panel) {
    return QTest::qWaitFor([&] { return Path() == path && Panel(0) == acc_panel; }, 1000);
  }
  // The colour the information log shows the line holding `text` in; invalid when the line
  // keeps the log's own colour, or is not shown.
  QColor ShownColour(const std::string& text, bool& shown) {
    shown = false;
    auto* memo = Find<QPlainTextEdit>("InfoMemo");
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
      if (!b.text().contains(QString::fromStdString(text))) continue;
      shown = true;
      const QTextCharFormat format = b.begin().fragment().charFormat();
      return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                              : QColor();
    }
    return QColor();
  }
  int Lines(const std::string& text) {
    int n = 0;
    for (const auto& line : S().Log.Lines()) n += line.find(text) != std::string::npos;
    return n;
  }
};

std::string Record(const std::string& body) {
  unsigned long sum = 0;
  for (size_t i = 0; i + 1 < body.size(); i += 2) sum += std::stoul(body.substr(i, 2), nullptr, 16);
  return ":" + body +
         nx::base::Format("%02X", static_cast<unsigned>((0x100 - (sum & 0xFF)) & 0xFF)) + "\n";
}

// One wrong checksum in line 6 of a HEX file: refused with the file, the line and the reason;
// the path box and the panels show no file, and Auto asks for one.
TEST(LoadedFile, ARefusedLoadShowsNoFileAndAutoAsksForOne) {
  FileShell sh;
  sh.Choose("W25x05xx");
  sh.LoadThroughDialog(sh.Write("good.bin", std::string(256, '\x11')));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sh.Panel(0).size() > 15; }, 1000)) << sh.Panel(0);
  const std::string good_panel = sh.Panel(0);
  ASSERT_TRUE(sh.Shows(sh.dir.path() + "/good.bin", good_panel));

  std::string hex;
  for (int line = 1; line <= 8; ++line) {
    std::string record =
        Record(nx::base::Format("10%04X00", (line - 1) * 16) + std::string(32, 'A'));
    if (line == 6) record[42] = record[42] == '0' ? '1' : '0';  // its checksum's last digit
    hex += record;
  }
  const std::string bad = sh.Write("badsum.hex", hex + ":00000001FF\n");
  sh.LoadThroughDialog(bad);
  const std::string message = "文件\"" + bad + "\"第6行校验和错误，文件未加载！";
  EXPECT_EQ(sh.TakeBoxes(), std::vector<std::string>{message});
  EXPECT_EQ(sh.Lines(message), 1);
  EXPECT_TRUE(sh.Shows("", "ACC CheckSum : ")) << sh.Path() << " / " << sh.Panel(0);
  EXPECT_EQ(sh.Panel(1), "CRC CheckSum : ");
  EXPECT_EQ(sh.S().DataLoaded, 0);

  QTest::mouseClick(sh.Find<QToolButton>("SpdBtnAutoP"), Qt::LeftButton);
  EXPECT_EQ(sh.TakeBoxes(), std::vector<std::string>{"请加载目标文件！"});
}

// A chip change drops the loaded file: the window stops naming it and says why.
TEST(LoadedFile, AChipChangeClearsThePathAndTheSums) {
  FileShell sh;
  sh.Choose("W25x05xx");
  const std::string path = sh.Write("image.bin", std::string(1000, '\x22'));
  sh.LoadThroughDialog(path);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sh.Path() == path && sh.Panel(0).size() > 15; }, 1000));

  sh.Choose("W25x20xx");
  EXPECT_TRUE(sh.Shows("", "ACC CheckSum : ")) << sh.Path() << " / " << sh.Panel(0);
  EXPECT_EQ(sh.Panel(1), "CRC CheckSum : ");
  EXPECT_EQ(sh.Lines("Data file is dropped for the new chip, please load it again!"), 1);
}

// Failures and warnings stand out of the blue lines of the log; their text is unchanged.
TEST(LoadedFile, RefusalsAndWarningsStandOutInTheLog) {
  FileShell sh;
  sh.Choose("93xx66");
  const std::string bad = sh.Write("odd.txt", "@0\n01 0\n");
  sh.LoadThroughDialog(bad);
  sh.TakeBoxes();
  const std::string refusal = "文件\"" + bad + "\"第2行有不成对的十六进制字符，文件未加载！";
  bool shown = false;
  ASSERT_TRUE(QTest::qWaitFor([&] { return sh.ShownColour(refusal, shown), shown; }, 1000));
  EXPECT_EQ(sh.ShownColour(refusal, shown), nx::gui::kFailureColour);
  EXPECT_FALSE(sh.ShownColour("Load object file : " + bad, shown).isValid());
  EXPECT_TRUE(shown);

  const std::string big = sh.Write("big.bin", std::string(1000, '\x01'));
  sh.LoadThroughDialog(big);
  const std::string warning =
      "警告：文件中有488字节数据超出芯片容量（从地址0x000200起），不会写入芯片！";
  ASSERT_TRUE(QTest::qWaitFor([&] { return sh.ShownColour(warning, shown), shown; }, 1000));
  EXPECT_EQ(sh.ShownColour(warning, shown), nx::gui::kWarningColour);
  EXPECT_FALSE(sh.ShownColour("Load object file : " + big, shown).isValid());
}

}  // namespace
