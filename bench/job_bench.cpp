// Opening a released job with a 16 MiB chip range beside loading its project alone: the
// job's checks (its header and the SHA-256 of the whole file) are the only extra work.
// Files go to $TMPDIR (default /tmp); with TMPDIR=/dev/shm they stay in the page cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "data/project_file.h"
#include "qt/job_file.h"
#include "support/fakes.h"

namespace {

namespace fs = std::filesystem;
using namespace nx;

constexpr uint32_t kRange = 16u << 20;

const std::string& Dir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    fs::path d = fs::path(tmp && *tmp ? tmp : "/tmp") / ("nxjob-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    std::atexit([] { fs::remove_all(Dir()); });
    return d.string();
  }();
  return dir;
}

nxtest::Harness& Rig() {
  static auto* h = [] {
    auto* rig = new nxtest::Harness;
    auto& s = rig->s;
    std::mt19937_64 rng(42);
    auto bytes = s.Data.DataBuf.Span(0, kRange);
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const uint64_t v = rng();
      std::memcpy(bytes.data() + i, &v, 8);
    }
    s.Ctl.MCUNameEdit.Text = "W25x128xx";
    s.Data.ChipStartAdr = 0;
    s.Data.ChipEndAdr = kRange - 1;
    s.Chip.ChipSize = kRange;
    s.Chip.ChipFamily = 7;
    s.ChipSelected = 1;
    s.DataLoaded = 1;
    return rig;
  }();
  return *h;
}

// The same set-up saved once as a project and once as a job.
const std::string& Saved(bool job) {
  static const std::string project = [] {
    const std::string p = Dir() + "/p.qrp";
    std::string error;
    data::WriteProjectFile(Rig().s, p, error);
    return p;
  }();
  static const std::string job_file = [] {
    const std::string p = Dir() + "/p.nxjob";
    std::string id, error;
    if (!qt::WriteJobFile(Rig().s, {"P7", 500, "eng", "2027-01-05T00:00:00Z", "", ""}, p, id,
                          error)) {
      std::fprintf(stderr, "job_bench: %s\n", error.c_str());
    }
    return p;
  }();
  return job ? job_file : project;
}

void BM_LoadProject16MiB(benchmark::State& state) {
  auto& s = Rig().s;
  const std::string& path = Saved(false);
  for (auto _ : state) {
    if (!data::ReadProjectFile(s, path) || !s.DataLoaded) {
      const auto& boxes = Rig().ui.error_boxes;
      state.SkipWithError(boxes.empty() ? "not loaded" : boxes.back().c_str());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRange);
}

void BM_OpenJob16MiB(benchmark::State& state) {
  auto& s = Rig().s;
  const std::string& path = Saved(true);
  qt::CheckedJob job;
  std::string error;
  for (auto _ : state) {
    if (!qt::OpenJob(s, path, "WO-1", "li", job, error)) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRange);
}

BENCHMARK(BM_LoadProject16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenJob16MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
