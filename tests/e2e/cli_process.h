// nxcli run as a script runs it, in a folder of its own, with its status and output.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sim_process.h"
#include "support/plain_user.h"
#include "support/temp_dir.h"

namespace nxtest {

using Bytes = std::vector<uint8_t>;

struct Result {
  int status = -1;
  std::string out, err;
};

class Cli : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }

  // Starts nxcli in the test's directory; Finish() waits for it.
  void Start(const QStringList& args) {
    process_.setProgram(NxcliPath());
    process_.setArguments(args);
    process_.setWorkingDirectory(QString::fromStdString(dir_.path()));
    // The lasting settings of each run stay in the test's folder.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(Path("config")));
    env.insert("XDG_STATE_HOME", QString::fromStdString(Path("state")));
    for (const auto& [name, value] : env_) env.insert(name, value);
    process_.setProcessEnvironment(env);
    process_.setChildProcessModifier([plain = plain_user_, limit = file_size_limit_] {
      if (plain) DropRootOnlyCapabilities();
      if (limit >= 0) {
        // A file grown past the limit fails its write as on a full disk, without a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        setrlimit(RLIMIT_FSIZE, &r);
      }
    });
    process_.start();
    ASSERT_TRUE(process_.waitForStarted(5000));
  }
  Result Finish(int ms = 60000) {
    Result r;
    if (!process_.waitForFinished(ms)) {
      process_.kill();
      process_.waitForFinished(2000);
      ADD_FAILURE() << "nxcli did not end";
    }
    r.status = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    r.out = process_.readAllStandardOutput().toStdString();
    r.err = process_.readAllStandardError().toStdString();
    return r;
  }
  Result Run(const QStringList& args, int ms = 60000) {
    Start(args);
    return Finish(ms);
  }
  // The two units' ports as --port options.
  static QStringList PortArgs(const std::vector<std::string>& ports) {
    QStringList args;
    for (const auto& p : ports) args << "--port" << QString::fromStdString(p);
    return args;
  }
  std::unique_ptr<nxtest::SimProcess> TwoUnits(QStringList extra = {}) {
    QStringList args{"--units", "2", "--dump", QString::fromStdString(Path("unit%d.bin"))};
    return std::make_unique<nxtest::SimProcess>(args + extra);
  }
  Bytes File(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::string& name, const Bytes& b) {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  static Bytes Random(size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(size);
    for (auto& x : b) x = static_cast<uint8_t>(gen());
    return b;
  }

  nxtest::TempDir dir_;
  QProcess process_;
  std::map<QString, QString> env_;  // set for the runs beside the test's own environment
  // nxcli meets the ports as a user would, even when the tests run as root.
  bool plain_user_ = false;
  // >= 0: no file nxcli writes grows past this many bytes (a disk that is full).
  int64_t file_size_limit_ = -1;
};

inline bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace nxtest
