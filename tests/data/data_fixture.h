// A fresh session with an erased buffer and a chosen chip, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "session/session.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace nxtest {

class DataTest : public ::testing::Test {
 protected:
  DataTest() { s.Data.DataBuf.FillAll(0xFF); }

  void UseChip(uint8_t family, uint32_t full_size) {
    s.Chip.ChipFamily = family;
    s.Chip.ChipFullSize = full_size;
    s.Chip.ChipSize = full_size;
    // Whole kilobytes: a chip below 1024 bytes gives 0.
    s.Chip.ChipSizeKB = full_size >> 10;
    s.ChipSelected = 1;
  }

  std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = dir.path() + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is used. Binary mode keeps line ends as written.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    return WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }

  // Lines added to the log since `from`.
  std::vector<std::string> LogFrom(size_t from) const {
    const auto& all = s.Log.Lines();
    // A position past the end of the log gives an empty list instead of an invalid range.
    return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
  }

  Harness h;
  // Refers into h, so h must be declared before it.
  session::Session& s = h.s;
  TempDir dir;
};

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  // A file that cannot be opened gives an empty vector.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace nxtest
