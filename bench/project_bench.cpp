// Project files with a 128 MiB chip range: saving and loading, beside the same bytes written
// and read plainly. Files go to $TMPDIR (default /tmp); with TMPDIR=/dev/shm they stay in
// the page cache, so the figures are the program's own work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "data/project_file.h"
#include "support/fakes.h"

namespace {

namespace fs = std::filesystem;
using namespace nx;

constexpr uint32_t kChip = 128u << 20;

const std::string& Dir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    fs::path d = fs::path(tmp && *tmp ? tmp : "/tmp") / ("nxprj-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    std::atexit([] { fs::remove_all(Dir()); });
    return d.string();
  }();
  return dir;
}

// A session with a 128 MiB chip range full of random data.
nxtest::Harness& FullChip() {
  static auto* h = [] {
    auto* rig = new nxtest::Harness;
    auto& s = rig->s;
    std::mt19937_64 rng(42);
    auto bytes = s.Data.DataBuf.Span(0, kChip);
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const uint64_t v = rng();
      std::memcpy(bytes.data() + i, &v, 8);
    }
    s.Ctl.MCUNameEdit.Text = "W25x1Gxx";
    s.Data.ChipStartAdr = 0;
    s.Data.ChipEndAdr = kChip - 1;
    s.Chip.ChipSize = kChip;
    return rig;
  }();
  return *h;
}

const std::string& SavedProject() {
  static const std::string path = [] {
    const std::string p = Dir() + "/saved.qrp";
    std::string error;
    data::WriteProjectFile(FullChip().s, p, error);
    return p;
  }();
  return path;
}

void BM_SaveProject128MiB(benchmark::State& state) {
  auto& s = FullChip().s;
  const std::string path = Dir() + "/a.qrp";
  std::string error;
  for (auto _ : state) {
    if (!data::WriteProjectFile(s, path, error)) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChip);
}

// The file built in memory only: the pairs' XOR and the fields.
void BM_BuildProject128MiB(benchmark::State& state) {
  auto& s = FullChip().s;
  data::PrjSink out;
  for (auto _ : state) {
    data::BuildProjectFile(s, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChip);
}

void BM_LoadProject128MiB(benchmark::State& state) {
  auto& s = FullChip().s;
  const std::string& path = SavedProject();
  for (auto _ : state) {
    // A refused load leaves the session's own DataLoaded as it was.
    if (!data::ReadProjectFile(s, path) || !s.DataLoaded) state.SkipWithError("not loaded");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChip);
}

// Peers: the same number of bytes written the same way (temporary file, sync, rename) and
// read back into the buffer, with no format at all.
void BM_PlainWrite128MiB(benchmark::State& state) {
  const auto bytes = FullChip().s.Data.DataBuf.View(0, kChip);
  const std::string path = Dir() + "/plain.bin";
  std::string error;
  for (auto _ : state) {
    if (!base::WriteFileAtomically(path, bytes, error)) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChip);
}

void BM_PlainRead128MiB(benchmark::State& state) {
  auto& buf = FullChip().s.Data.DataBuf;
  const std::string& path = SavedProject();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const auto dst = buf.Span(0, kChip);
    const size_t n = std::fread(dst.data(), 1, dst.size(), f);
    std::fclose(f);
    if (n != kChip) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChip);
}

BENCHMARK(BM_SaveProject128MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildProject128MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite128MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadProject128MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead128MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
