// The interface in each language: every window shows its texts whole, English comes from
// the built-in catalogue, and the language menu keeps the choice for the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "qt/language.h"
#include "records/record_settings.h"
#include "shown_shell.h"
#include "support/chains.h"
#include "text_fit.h"

namespace {

using nx::qt::Language;

// The language for one test; the program's own words again after it.
struct InLanguage {
  explicit InLanguage(Language l) { EXPECT_TRUE(nx::qt::InstallLanguage(l)); }
  ~InLanguage() { nx::qt::InstallLanguage(Language::Original); }
};

std::string Named(Language l) {
  return l == Language::English ? "English" : "Original";
}

// Every tab of every tab widget of `root` in turn, with the texts each one cuts.
QStringList CutOnEveryTab(QWidget* root) {
  QStringList cut = nxtest::CutTexts(root);
  for (auto* tabs : root->findChildren<QTabWidget*>()) {
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      for (const QString& c : nxtest::CutTexts(root)) {
        if (!cut.contains(c)) cut << c;
      }
    }
  }
  return cut;
}

class EveryWindow : public ::testing::TestWithParam<Language> {};

TEST_P(EveryWindow, ShowsEachLabelAndButtonWhole) {
  InLanguage language(GetParam());
  nxtest::ShownShell sh;
  auto& w = sh.shell->MainWindow();
  // A chip shows the chip pages and the data tab as an operator sees them.
  nxtest::ChooseChip(sh.S(), "W25x40xx");
  sh.S().ui.Changed();
  QApplication::processEvents();
  EXPECT_EQ(CutOnEveryTab(&w).join("; ").toStdString(), "") << "main window";
  // The record window is made on first use, through its File menu entry.
  for (QAction* a : w.findChild<QMenu*>("File1")->actions()) {
    if (a->objectName() == "ProductionRecords1") a->trigger();
  }
  QApplication::processEvents();
  int dialogs = 0;
  for (auto* d : w.findChildren<QDialog*>()) {
    if (d->inherits("QMessageBox") || d->inherits("QFileDialog")) continue;
    ++dialogs;
    d->show();
    QApplication::processEvents();
    EXPECT_EQ(CutOnEveryTab(d).join("; ").toStdString(), "") << d->objectName().toStdString();
    d->hide();
  }
  EXPECT_GE(dialogs, 8);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryWindow,
                         ::testing::Values(Language::Original, Language::English),
                         [](const ::testing::TestParamInfo<Language>& p) {
                           return Named(p.param);
                         });

TEST(EnglishInterface, CaptionsAndLogLinesComeFromTheCatalogue) {
  InLanguage language(Language::English);
  nxtest::ShownShell sh;
  EXPECT_EQ(sh.Find<QToolButton>("SpdBtnAutoP")->text(), "Auto");
  EXPECT_EQ(sh.Find<QTabWidget>("PageControl1")->tabText(0), "Chip Setup");
  EXPECT_EQ(sh.S().Ctl.StatusPanels[2], "Total OK: 0");
  // A text the core makes at run time follows too.
  QTest::mouseClick(sh.Find<QToolButton>("SpdBtnAutoP"), Qt::LeftButton);
  const auto boxes = nxtest::ShownShell::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Please choose and confirm the chip type!");
}

TEST(OriginalInterface, KeepsTheProgramsOwnWords) {
  nxtest::ShownShell sh;
  EXPECT_EQ(sh.Find<QToolButton>("SpdBtnAutoP")->text().toStdString(), "自动");
  EXPECT_EQ(sh.S().Ctl.StatusPanels[2], "烧写OK总数: 0");
}

TEST(LanguageMenu, KeepsTheChoiceForTheNextStartAndSaysSo) {
  nx::gui::ShellOptions options;
  options.remember = true;
  nxtest::ShownShell sh(options);
  auto* menu = sh.Find<QMenu>("Language1");
  ASSERT_NE(menu, nullptr);
  auto* english = sh.Find<QAction>("LanguageEnglish1");
  auto* original = sh.Find<QAction>("LanguageOriginal1");
  EXPECT_TRUE(original->isChecked());
  english->trigger();
  EXPECT_TRUE(english->isChecked());
  EXPECT_FALSE(original->isChecked());
  EXPECT_EQ(nx::records::ProgramSettings().value(nx::qt::kLanguageKey).toString(), "en");
  const auto boxes = nxtest::ShownShell::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("next"), std::string::npos);
  // The window stays in the language it was made in.
  EXPECT_EQ(sh.Find<QToolButton>("SpdBtnAutoP")->text().toStdString(), "自动");
  // Back to the language in use: nothing to announce.
  original->trigger();
  EXPECT_EQ(nx::records::ProgramSettings().value(nx::qt::kLanguageKey).toString(), "zh");
  EXPECT_TRUE(nxtest::ShownShell::TakeBoxes().empty());
}

TEST(Language, TheSettingNamesOnlyTheTwoLanguages) {
  EXPECT_EQ(nx::qt::LanguageNamed("en"), Language::English);
  EXPECT_EQ(nx::qt::LanguageNamed("zh"), Language::Original);
  EXPECT_EQ(nx::qt::LanguageNamed("fr"), std::nullopt);
  EXPECT_EQ(nx::qt::LanguageNamed(""), std::nullopt);
}

}  // namespace
