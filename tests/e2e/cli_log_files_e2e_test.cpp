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

// Each encoding as the log file holds it: the original's GBK with CR LF by default, UTF-8
// with LF when chosen, so that less and grep read it.
TEST_F(Cli, TheLogFileIsInTheChosenEncoding) {
  struct Case {
    QStringList choice;
    std::string found, line_end;
  };
  const Case cases[] = {
      {{}, "\xD5\xD2\xB5\xBD\xC9\xE8\xB1\xB8", "!\r\n"},  // 找到设备 in GBK
      {{"set", "RadioGrpEnc", "1"}, "找到设备", "!\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice.join(' ').toStdString());
    const std::string name = "run" + std::to_string(c.choice.size()) + ".log";
    const nxtest::Result r =
        Run(QStringList{"--demo", "--records", "none"} + c.choice +
            QStringList{"set", "RadioGrpCreat", "1", "set", "EditLogName",
                        QString::fromStdString(name), "chip", "W25x40xx", "id"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto bytes = File(name);
    const std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find(c.found);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find(c.line_end, at), std::string::npos);
    EXPECT_EQ(text.find('\r') == std::string::npos, c.line_end == "!\n")
        << "one line end throughout";
  }
}

}  // namespace
