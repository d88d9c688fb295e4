// The serial-number boxes against the numbers claimed in the record: the product box names
// whose claims rule the counter, a counter typed back onto claimed numbers is refused, and
// the product and the counter outlast a restart.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <string>
#include <vector>

#include "gui_steps.h"
#include "records/claim_store.h"
#include "records/record_settings.h"
#include "shown_shell.h"
#include "support/chains.h"

namespace {

// The program's settings in a folder of the test's own while it lasts.
class TempConfig {
 public:
  TempConfig() : old_(qgetenv("XDG_CONFIG_HOME")) {
    const QString path = QString::fromStdString(dir_.path());
    qputenv("XDG_CONFIG_HOME", path.toUtf8());
    // A QSettings made earlier in this process has its folder already; this one counts.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
  }
  ~TempConfig() {
    if (old_.isEmpty()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", old_);
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }

 private:
  nxtest::TempDir dir_;
  QByteArray old_;
};

struct ClaimShell : nxtest::ShownShell {
  explicit ClaimShell(nx::gui::ShellOptions options = {}) : ShownShell(std::move(options)) {
    Prepare();
  }
  // The chip, the data and serial numbers on, as the operator leaves them.
  void Prepare() {
    nxtest::ChooseChip(S(), "24xx16");
    nxtest::LoadPattern(S(), 2048, 5);
    EXPECT_TRUE(nxtest::SwitchSerialNumbersOn(shell->MainWindow()));
  }
  // Types `text` over the box's and leaves it with Return.
  void Enter(const char* box, const char* text) {
    auto* edit = Find<QLineEdit>(box);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
  }
  std::string Shown(const char* box) { return Find<QLineEdit>(box)->text().toStdString(); }
  bool Logged(const std::string& part) {
    for (const auto& l : S().Log.Lines()) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // Another station of the line claims `count` numbers of `product` from `first`.
  void ClaimElsewhere(const char* product, uint32_t first, uint32_t count) {
    nx::records::RecordTarget t;
    t.local_path = dir.path() + "/ProductionRecords.db";
    nx::records::ClaimStore other(t);
    nx::seams::ClaimRequest r;
    r.Product = product;
    r.First = first;
    r.Count = count;
    r.Station = "st-2";
    r.Channel = 1;
    r.TimeUtc = "2026-12-15T09:00:00.000Z";
    ASSERT_EQ(other.Claim(r).Outcome, nx::seams::ClaimAnswer::Result::Claimed);
  }
};

TEST(ClaimedSerials, TheTypedProductsClaimsMoveTheCounterPastThem) {
  ClaimShell sh;
  sh.ClaimElsewhere("board-7", 0x100, 5);
  sh.Enter("SNEdit", "0x100");
  // The data's own product has no claims: the counter stays.
  EXPECT_EQ(sh.Shown("SNEdit"), "0x100");
  EXPECT_EQ(sh.TakeBoxes(), std::vector<std::string>{});

  sh.Enter("ProductEdit", "board-7");
  EXPECT_EQ(sh.Shown("SNEdit"), "0x00000105");
  EXPECT_TRUE(
      sh.Logged("产品 board-7 已领用的最大序列号为 0x00000104（st-2 芯片1，"
                "2026-12-15T09:00:00.000Z UTC）。"));
  EXPECT_TRUE(sh.Logged("序列号初值由 0x00000100 改为 0x00000105，不再使用已领用的序列号。"));
}

TEST(ClaimedSerials, ACounterTypedOntoClaimedNumbersIsRefused) {
  ClaimShell sh;
  sh.ClaimElsewhere("board-7", 0x100, 5);
  sh.Enter("ProductEdit", "board-7");
  struct Case {
    const char* typed;
    const char* refused_as;  // the counter as the refusal names it; none: taken
  };
  const Case cases[] = {
      {"0x104", "0x00000104"}, {"0x10", "0x00000010"}, {"0x105", nullptr}, {"0x300", nullptr}};
  for (const auto& c : cases) {
    sh.Enter("SNEdit", c.typed);
    const auto boxes = sh.TakeBoxes();
    if (!c.refused_as) {
      EXPECT_EQ(boxes, std::vector<std::string>{}) << c.typed;
      EXPECT_EQ(sh.Shown("SNEdit"), c.typed);
      continue;
    }
    EXPECT_EQ(boxes,
              std::vector<std::string>{"序列号初值 " + std::string(c.refused_as) +
                                       " 不大于产品 board-7 已领用的最大序列号 0x00000104（st-2 "
                                       "芯片1，2026-12-15T09:00:00.000Z UTC），已改为 "
                                       "0x00000105。"});
    EXPECT_EQ(sh.Shown("SNEdit"), "0x00000105") << c.typed;
  }
}

// The product typed is kept in the program's settings; a new run shows it, and with serial
// numbers on its counter starts past every number claimed for it, saying where from.
TEST(ClaimedSerials, TheProductAndTheCounterOutlastARestart) {
  TempConfig config;
  nx::gui::ShellOptions options;
  options.kept_product = "";
  ClaimShell sh(options);
  sh.Enter("ProductEdit", "board-9");
  {
    QSettings settings = nx::records::ProgramSettings();
    EXPECT_EQ(nx::records::KeptProduct(settings), "board-9");
  }
  sh.ClaimElsewhere("board-9", 0x40, 2);

  // The program ends and starts again in the same folder.
  sh.CloseBoxes();
  sh.shell.reset();
  {
    QSettings settings = nx::records::ProgramSettings();
    options.kept_product = nx::records::KeptProduct(settings);
  }
  sh.shell = std::make_unique<nx::gui::Shell>(options);
  sh.shell->MainWindow().show();
  QApplication::processEvents();
  sh.CloseBoxes();
  EXPECT_EQ(sh.Shown("ProductEdit"), "board-9");
  sh.Prepare();
  EXPECT_EQ(sh.Shown("SNEdit"), "0x00000042");
  EXPECT_TRUE(sh.Logged("产品 board-9 已领用的最大序列号为 0x00000041（st-2 芯片1，"));
}

}  // namespace
