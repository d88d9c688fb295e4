// The core's resident memory (VmRSS, in MB) through a run: at start, after loading a 512 KB
// and a 16 MB binary on a 128 MiB chip, and after the session is reset; the time is that of
// the whole sequence. Files go to $TMPDIR (default /tmp).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/data_file.h"
#include "session/session.h"
#include "support/quiet_seams.h"

namespace {

namespace fs = std::filesystem;
using namespace nx;
using Rig = nxtest::QuietSession<nxtest::ClosedPort>;

double ProcessRssMB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return -1;
}

std::string WriteImage(const std::string& dir, const char* name, size_t size) {
  const std::string path = dir + "/" + name;
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 12));
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

void BM_HeldMemory(benchmark::State& state) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp ? tmp : "/tmp") + "/nxmem-XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  const std::string small = WriteImage(dir, "512k.bin", 512u << 10);
  const std::string large = WriteImage(dir, "16m.bin", 16u << 20);

  Rig rig;
  auto& s = rig.s;
  s.Chip.ChipFamily = 0;
  s.Chip.ChipFullSize = s.Chip.ChipSize = 128u << 20;
  auto mark = [&](const char* name) {
    state.counters[std::string("rss_") + name] = ProcessRssMB();
  };
  for (auto _ : state) {
    session::ResetSession(s);
    mark("1idle");
    rig.ui.next_file = small;
    data::FileOpenBtnClick(s);
    mark("2load512K");
    rig.ui.next_file = large;
    data::FileOpenBtnClick(s);
    mark("3load16M");
    session::ResetSession(s);
    mark("4reset");
    s.Log.Clear();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_HeldMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
