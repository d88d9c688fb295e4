// The window while its channels work: what would change their data or chip waits, the
// exit asks first, failures of both channels share one box, and a start clears the panel.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "link/channel_ops.h"
#include "production_fixture.h"
#include "support/chains.h"

namespace nxtest {
namespace {

// Each test starts a production window through the fixture, drives it with clicks and keys, and
// checks both the widgets and the session behind them, S(). The channels go on working while the
// test acts, so outcomes are awaited with Until or BothSucceeded before they are compared. Most
// checks of busy behaviour begin with StartAuto. A message box is confirmed or answered before the
// next step, since the checks read whatever boxes are open at that moment.
const std::string kBothBusy =
    "编程器1正忙，请等待当前操作结束！\n编程器2正忙，请等待当前操作结束！";

class WorkingChannels : public Production {
 protected:
  // Two units at the line's rate: an Auto of this chip outlasts the clicks by far.
  void StartAuto() {
    Start(2, {"--line-rate"});
    nxtest::ChooseChip(S(), "W25x40xx");
    nxtest::LoadPattern(S(), 512 * 1024, 7);
    // A name set by hand, so that a load getting through would show as a changed source at the end
    // of the test.
    S().Rec.DataSource = "image.bin";
    ASSERT_TRUE(Operable());
    Click("SpdBtnAutoP");
    // A failed ASSERT returns from StartAuto only; the calling test records the failure and runs
    // on.
    ASSERT_TRUE(S().Ch[0].Busy && S().Ch[1].Busy);
  }
  QMessageBox* Box(const char* name) {
    for (auto* top : QApplication::topLevelWidgets()) {
      // A box that was closed may still exist as a widget, so only a visible one counts; nullptr
      // means none of that name is on screen.
      if (auto* box = qobject_cast<QMessageBox*>(top);
          box && box->isVisible() && box->objectName() == name)
        return box;
    }
    return nullptr;
  }
  QString Field(const char* name, int channel) {
    // The object name is the field's name followed by the channel: "ChannelResult" and 1 give
    // "ChannelResult1". A label not found yields "no field" rather than an empty text, so a check
    // for "" cannot pass by mistake.
    auto* label = W().findChild<QLabel*>(QString("%1%2").arg(name).arg(channel));
    return label ? label->text() : QStringLiteral("no field");
  }
};

TEST_F(WorkingChannels, RefuseWhatWouldChangeTheirDataOrChipWithTheBusyReason) {
  StartAuto();
  const std::string chip = S().Chip.ChipName;
  const auto before = Buffer(512 * 1024);
  struct Attempt {
    const char* name;
    std::function<void()> act;
  };
  // The attempts run one after another against the same Auto, which has to stay busy through all
  // of them.
  const std::vector<Attempt> attempts{
      {"Ctrl+L", [&] { QTest::keyClick(&W(), Qt::Key_L, Qt::ControlModifier); }},
      {"chip button", [&] { Click("DevButton"); }},
      {"chip search",
       [&] {
         auto* edit = W().findChild<QLineEdit*>("ChipSearchEdit");
         ASSERT_NE(edit, nullptr);
         QTest::keyClicks(edit, "W25x80xx");
         QTest::keyClick(edit, Qt::Key_Return);
       }},
      {"read chip", [&] { Click("SpeedButtonRD"); }},
  };
  for (const auto& a : attempts) {
    SCOPED_TRACE(a.name);
    // Had it gone ahead, its file dialog or chip window would wait for an answer: none comes.
    auto files = WhenShown("QFileDialog", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    auto chips = WhenShown("ChipSeltForm", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    a.act();
    // The whole list is compared: one box holding both reasons, not a box for each channel.
    EXPECT_EQ(OpenBoxes(), std::vector<std::string>{kBothBusy});
    ConfirmBoxes();
    EXPECT_FALSE(*files);
    EXPECT_FALSE(*chips);
    EXPECT_EQ(S().Chip.ChipName, chip);
  }
  // The work has to end before the comparison: the buffer must still hold the bytes copied before
  // the attempts, and the dump must match that same copy.
  ASSERT_TRUE(BothSucceeded(1, 30000));
  EXPECT_EQ(Buffer(512 * 1024), before);
  EXPECT_EQ(S().Rec.DataSource, "image.bin");
  EXPECT_EQ(Dump(1), before);
}

TEST_F(WorkingChannels, ClosingTheReadSizeDialogReadsNothing) {
  Start(1);
  nxtest::ChooseChip(S(), "W25x40xx");
  ASSERT_TRUE(Operable());
  // The closing step is set up before the click, because the dialog may hold the click's call
  // until it is closed.
  auto shown = WhenShown("RdSetForm", [](QWidget* d) { d->close(); });
  Click("SpeedButtonRD");
  EXPECT_TRUE(*shown);
  EXPECT_EQ(Lines("读取芯片数据"), 0);
  EXPECT_FALSE(S().Ch[0].Busy);
  EXPECT_FALSE(S().DataLoaded);
}

TEST_F(WorkingChannels, ExitAsksNamingTheirWorkAndNoKeepsTheProgramOpen) {
  StartAuto();
  Click("SpdBtnExit");
  QMessageBox* box = nullptr;
  // The predicate also stores the box it finds, so the pointer is set once the wait succeeds.
  ASSERT_TRUE(Until([&] { return (box = Box("ExitBox")) != nullptr; }, 2000));
  EXPECT_TRUE(box->text().startsWith("编程器1正在自动编程\n编程器2正在自动编程\n"))
      << box->text().toStdString();
  // With No as the default button, a stray Return leaves the program running.
  EXPECT_TRUE(box->defaultButton() == box->button(QMessageBox::No));
  QTest::keyClick(box, Qt::Key_Escape);
  QTest::qWait(50);
  EXPECT_EQ(Box("ExitBox"), nullptr);
  EXPECT_TRUE(W().isVisible());
  // The channels go on as if nothing was asked.
  ASSERT_TRUE(BothSucceeded(1, 30000));

  // The first Auto has finished, so a second one gives the exit something to ask about. The box is
  // then looked up anew, as the earlier one has been dismissed.
  Click("SpdBtnAutoP");
  Click("SpdBtnExit");
  ASSERT_TRUE(Until([&] { return (box = Box("ExitBox")) != nullptr; }, 2000));
  QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
  EXPECT_TRUE(Until([&] { return !W().isVisible(); }, 2000));
  EXPECT_FALSE(S().Ports[0]->IsOpen());
}

TEST_F(WorkingChannels, ASignalClosesAtOnceAndLogsWhatItCut) {
  StartAuto();
  // The handler's function is called directly and no signal is raised. SIGTERM is 15 on Linux, the
  // number the log line below names. No event loop runs before the next check, so the window has
  // to be hidden by the time the call returns.
  shell_->CloseOnSignal(SIGTERM);
  EXPECT_FALSE(W().isVisible());
  EXPECT_EQ(Box("ExitBox"), nullptr);
  EXPECT_EQ(
      Lines("收到系统信号 15，程序退出。被中断的操作：编程器1正在自动编程，编程器2正在自动编程。"),
      1);
}

TEST_F(WorkingChannels, FailuresOfBothChannelsShareOneBoxNamingThem) {
  // Reply 1 of each unit, the blank check's result, carries an error code.
  Start(2, {"--error-at", "1", "--error-code", "0x2D"});
  nxtest::ChooseChip(S(), "W25x05xx");
  ASSERT_TRUE(Operable());
  Click("SpdBtnBlkChk");
  // Both failures must be in the log before the boxes are read; looking after the first one could
  // miss the second channel's part of the message.
  ASSERT_TRUE(
      Until([&] { return Lines("C1: 操作失败！") == 1 && Lines("C2: 操作失败！") == 1; }, 5000));
  const std::string message = nx::link::ResultCodeMessage(0x2D);
  EXPECT_EQ(OpenBoxes(), std::vector<std::string>{"通道1、通道2：" + message});
  ConfirmBoxes();
  // Once confirmed, the next failure has a box of its own.
  Click("SpdBtnBlkChk");
  // This second blank check succeeds on both channels, so no box may be open after it.
  ASSERT_TRUE(
      Until([&] { return Lines("C1: 操作成功！") == 1 && Lines("C2: 操作成功！") == 1; }, 5000));
  EXPECT_EQ(OpenBoxes().size(), 0u);
}

TEST_F(WorkingChannels, AStartClearsTheLastResultAndSerialNumber) {
  Start(1, {"--line-rate"});
  nxtest::ChooseChip(S(), "W25x20xx");
  nxtest::LoadPattern(S(), 256 * 1024, 3);
  ASSERT_TRUE(Operable());
  SerialNumbersOn("0x00001000", "0x01", "0x00000010", false);
  Click("SpdBtnAutoP");
  ASSERT_TRUE(Until([&] { return Field("ChannelResult", 1) == "OK"; }, 30000));
  ASSERT_EQ(Field("ChannelSerial", 1), "0x00001000");
  Click("SpdBtnAutoP");
  // Busy is awaited first, so the two empty fields are read during the second run and not before
  // it has begun.
  EXPECT_TRUE(Until([&] { return Field("ChannelState", 1) == "忙"; }, 2000));
  EXPECT_EQ(Field("ChannelResult", 1), "");
  EXPECT_EQ(Field("ChannelSerial", 1), "");
  // The field fills again with the next number, 0x00001000 + 1, so the clearing did not set the
  // counter back.
  ASSERT_TRUE(Until([&] { return Field("ChannelSerial", 1) == "0x00001001"; }, 30000));
}

}  // namespace
}  // namespace nxtest
