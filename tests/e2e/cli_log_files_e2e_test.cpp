// The log files nxcli leaves at exit: one per run, under a name that reads the same in any
// locale.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <vector>

#include "cli_process.h"

namespace {

using nxtest::Cli;

// Runs ending in the same second each keep their log: none replaces another's.
TEST_F(Cli, RunsEndingTogetherEachLeaveTheirOwnLogFile) {
  constexpr int kRuns = 4;
  std::vector<std::unique_ptr<QProcess>> runs;
  for (int i = 0; i < kRuns; ++i) {
    auto p = std::make_unique<QProcess>();
    p->setProgram(nxtest::NxcliPath());
    p->setArguments({"--demo", "chip", "W25x40xx", "id"});
    p->setWorkingDirectory(QString::fromStdString(dir_.path()));
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(Path("config")));
    // A locale whose short date has blanks and a month name.
    env.insert("LANG", "en_GB.UTF-8");
    env.insert("LC_ALL", "en_GB.UTF-8");
    p->setProcessEnvironment(env);
    p->start();
    runs.push_back(std::move(p));
  }
  for (auto& p : runs) {
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }
  const QStringList files =
      QDir(QString::fromStdString(Path("Log"))).entryList({"*"}, QDir::Files, QDir::Name);
  EXPECT_EQ(files.size(), kRuns) << files.join(' ').toStdString();
  const QRegularExpression form(R"(^NX_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}(_\d+)?\.log$)");
  for (const auto& f : files) EXPECT_TRUE(form.match(f).hasMatch()) << f.toStdString();
}

}  // namespace
