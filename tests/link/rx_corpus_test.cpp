// Every receive-path input the fuzz target keeps, replayed: each leaves every channel at
// rest and every receive buffer within bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/rx_drive.h"

namespace nxtest {
namespace {

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(NX_FUZZ_CORPUS "/rx")) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  return files;
}

TEST(ReceiveCorpus, EveryKeptInputComesToRest) {
  const auto files = CorpusFiles();
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    rx_drive::World world;
    EXPECT_TRUE(rx_drive::Drive(world, bytes.data(), bytes.size())) << path.filename();
  }
}

}  // namespace
}  // namespace nxtest
