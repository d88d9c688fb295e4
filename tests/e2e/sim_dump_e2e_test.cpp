// nxsim writes its chip memories on SIGUSR2 while it keeps serving, so a long run can be
// checked chip by chip; a reader that waits for the file must never find half of it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "sim_process.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Random(size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(size);
  for (auto& x : b) x = static_cast<uint8_t>(gen());
  return b;
}

void Write(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(SimDump, OnSignalEveryFileAppearsWholeAndTheUnitsGoOn) {
  nxtest::TempDir dir;
  // Large enough that writing a file in place takes many writes.
  const Bytes memory = Random(8 << 20, 1), spare = Random((8 << 20) / 32, 2);
  Write(dir.path() + "/in1.bin", memory);
  Write(dir.path() + "/in2.bin", memory);
  Write(dir.path() + "/spare-in1.bin", spare);
  Write(dir.path() + "/spare-in2.bin", spare);
  const QString d = QString::fromStdString(dir.path());
  nxtest::SimProcess sim({"--units", "2", "--load", d + "/in%d.bin", "--load-spare",
                          d + "/spare-in%d.bin", "--dump", d + "/unit%d.bin", "--dump-spare",
                          d + "/spare%d.bin"});
  ASSERT_TRUE(sim.ok());
  const std::vector<std::string> files{dir.path() + "/unit1.bin", dir.path() + "/unit2.bin",
                                       dir.path() + "/spare1.bin", dir.path() + "/spare2.bin"};
  const std::vector<size_t> sizes{memory.size(), memory.size(), spare.size(), spare.size()};

  for (int round = 0; round < 10; ++round) {
    std::error_code ec;
    for (const auto& f : files) std::filesystem::remove(f, ec);
    ASSERT_EQ(kill(static_cast<pid_t>(sim.Pid()), SIGUSR2), 0);
    // Every size seen while the files come must be the whole one.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (bool all = false; !all;) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "no dump, round " << round;
      all = true;
      for (size_t i = 0; i < files.size(); ++i) {
        const auto size = std::filesystem::file_size(files[i], ec);
        if (ec) {
          all = false;
          continue;
        }
        ASSERT_EQ(size, sizes[i]) << files[i] << " seen in part, round " << round;
      }
      ASSERT_TRUE(sim.Running());
    }
  }
  EXPECT_EQ(Read(files[1]), memory);
  EXPECT_EQ(Read(files[2]), spare);
  // Nothing but the dumps and the inputs: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 8);
  ASSERT_TRUE(sim.Running());

  // The end still writes them.
  std::error_code ec;
  std::filesystem::remove(files[0], ec);
  sim.Terminate();
  EXPECT_EQ(Read(files[0]), memory);
}

}  // namespace
