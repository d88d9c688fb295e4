// The data subsystem at size: text loaders on a 64 MiB image beside objcopy and srec_cat,
// a 1 KB load with its buffer refill, checksums of 128 MiB, the DataFlash hex grid and a
// 128 MiB save beside dd. Files go to $TMPDIR (default /tmp) and are removed at exit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/checksums.h"
#include "data/data_file.h"
#include "data/hex_viewer.h"
#include "data/range_sums.h"
#include "data/record_loaders.h"
#include "data/save_file.h"
#include "link/codec.h"
#include "record_files.h"
#include "session/session.h"
#include "support/quiet_seams.h"

namespace {

namespace fs = std::filesystem;
using namespace nx;

constexpr uint32_t kImage = 64u << 20;
// Must stay twice kImage: FullChip fills the chip with exactly two copies of the image.
constexpr uint32_t kChip = 128u << 20;

// The session, on seams that do nothing.
using Rig = nxtest::QuietSession<nxtest::ClosedPort>;

// --- the files ---------------------------------------------------------------------------

// The benchmark's own directory, removed at exit.
struct BenchDir {
  std::string path;
  // mkdtemp replaces the six X characters in place, so path holds the real directory name
  // afterwards. Without a directory no benchmark here could write its files, hence the abort.
  BenchDir() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp ? tmp : "/tmp") + "/nxbench-XXXXXX";
    if (!mkdtemp(path.data())) std::abort();
  }
  ~BenchDir() { fs::remove_all(path); }
};

const std::string& Dir() {
  static const BenchDir dir;
  return dir.path;
}

// The seed is fixed, so the files made from the image are the same in every run. kImage is a
// multiple of 8, so the inner loop never writes past the end.
const std::vector<uint8_t>& Image() {
  static const std::vector<uint8_t> image = [] {
    std::vector<uint8_t> v(kImage);
    std::mt19937_64 rng(42);
    for (size_t i = 0; i < v.size(); i += 8) {
      const uint64_t r = rng();
      for (int k = 0; k < 8; ++k) v[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    return v;
  }();
  return image;
}

std::string WriteText(const std::string& name, const std::string& text) {
  const std::string path = Dir() + "/" + name;
  // Binary mode keeps the CR LF pairs as they are. The temporary stream closes at the end of the
  // statement, so the file is complete before its path is handed out.
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
  return path;
}

const std::string& HexFile() {
  static const std::string path = WriteText("image.hex", nxbench::IntelHexText(Image()));
  return path;
}

const std::string& SRecFile() {
  static const std::string path = WriteText("image.s37", nxbench::SRecordText(Image()));
  return path;
}

const std::string& TxtFile() {
  static const std::string path = WriteText("image.txt", nxbench::TiTxtText(Image()));
  return path;
}

// Times a shell command, including the start of its process. The rate is based on the size of the
// input file, as in LoadText, so text bytes are compared with text bytes.
void Run(benchmark::State& state, const std::string& cmd, const std::string& input) {
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError(("failed: " + cmd).c_str());
      // A range-based benchmark loop does not end by itself after SkipWithError, so the return is
      // needed.
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(input)));
}

// --- text loaders beside the peers -------------------------------------------------------

using Loader = bool (*)(const std::string&, base::DataBuffer&, data::LoadState&, std::string&);

// The callers' path argument is evaluated before the call, so making the file is not timed. The
// buffer is static and shared by the three loaders; it is filled once per call, and later
// iterations load the same bytes over the earlier ones. LoadState starts fresh each time.
void LoadText(benchmark::State& state, const std::string& path, Loader loader) {
  static base::DataBuffer buf;
  buf.FillAll(0xFF);
  std::string error;
  for (auto _ : state) {
    data::LoadState st;
    if (!loader(path, buf, st, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(st);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(path)));
}

void BM_IntelHex64MiB(benchmark::State& state) {
  LoadText(state, HexFile(), data::LoadIntelHex);
}
void BM_IntelHex64MiB_objcopy(benchmark::State& state) {
  // The command string is built before Run starts its loop, so a file not yet generated is made
  // untimed. The peers all overwrite the same out.bin.
  Run(state, "objcopy -I ihex -O binary " + HexFile() + " " + Dir() + "/out.bin", HexFile());
}
void BM_IntelHex64MiB_srec_cat(benchmark::State& state) {
  Run(state, "srec_cat " + HexFile() + " -Intel -o " + Dir() + "/out.bin -Binary", HexFile());
}

void BM_SRecord64MiB(benchmark::State& state) {
  LoadText(state, SRecFile(), data::LoadSRecordFile);
}
void BM_SRecord64MiB_objcopy(benchmark::State& state) {
  Run(state, "objcopy -I srec -O binary " + SRecFile() + " " + Dir() + "/out.bin", SRecFile());
}
void BM_SRecord64MiB_srec_cat(benchmark::State& state) {
  Run(state, "srec_cat " + SRecFile() + " -Motorola -o " + Dir() + "/out.bin -Binary", SRecFile());
}

void BM_TiTxt64MiB(benchmark::State& state) {
  LoadText(state, TxtFile(), data::LoadTxtFile);
}
void BM_TiTxt64MiB_srec_cat(benchmark::State& state) {
  Run(state, "srec_cat " + TxtFile() + " -TI_TXT -o " + Dir() + "/out.bin -Binary 2>/dev/null",
      TxtFile());
}

// The peers work in child processes, whose CPU time is not charged to this one, so wall time is
// used throughout. The external commands run a small fixed number of times, the loaders for at
// least two seconds.
BENCHMARK(BM_IntelHex64MiB)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_IntelHex64MiB_objcopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_IntelHex64MiB_srec_cat)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_SRecord64MiB)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_SRecord64MiB_objcopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SRecord64MiB_srec_cat)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_TiTxt64MiB)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_TiTxt64MiB_srec_cat)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// --- a small load after a large one: the refill covers only what was touched --------------

void BM_Load1KB(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; the
  // static rig keeps one session and its buffer over those calls.
  static Rig rig;
  auto& s = rig.s;
  s.Chip.ChipFamily = 0;
  s.Chip.ChipFullSize = s.Chip.ChipSize = kChip;
  std::vector<uint8_t> kb(1024);
  for (size_t i = 0; i < kb.size(); ++i) kb[i] = static_cast<uint8_t>(i * 7);
  const std::string path = WriteText("small.bin", std::string(kb.begin(), kb.end()));
  // A whole chip loaded before: the first refill pays for it, later ones do not.
  s.Data.DataBuf.Write(0, std::span(Image()));
  rig.ui.next_file = path;
  for (auto _ : state) {
    data::FileOpenBtnClick(s);
    // Keeps the log from growing with the iteration count, which would make later loads differ
    // from earlier ones.
    s.Log.Clear();
  }
}
BENCHMARK(BM_Load1KB)->Unit(benchmark::kMillisecond);

// The worst case: every load follows a read or load of the whole 128 MiB chip, so the
// refill has all of it to rewrite.
void BM_Load1KBAfterFullChip(benchmark::State& state) {
  static Rig rig;
  auto& s = rig.s;
  s.Chip.ChipFamily = 0;
  s.Chip.ChipFullSize = s.Chip.ChipSize = kChip;
  const std::string path = WriteText("small2.bin", std::string(1024, '\x5A'));
  rig.ui.next_file = path;
  for (auto _ : state) {
    // Dirtying the whole chip is preparation and stays off the clock; only the load with its
    // refill is timed.
    state.PauseTiming();
    s.Data.DataBuf.Fill(0, kChip, 0x00);
    s.Log.Clear();
    state.ResumeTiming();
    data::FileOpenBtnClick(s);
  }
}
BENCHMARK(BM_Load1KBAfterFullChip)->Unit(benchmark::kMillisecond);

// --- checksums ---------------------------------------------------------------------------

base::DataBuffer& FullChip() {
  // One buffer serves the checksum and save benchmarks, which only read it. The image goes in at 0
  // and again at 64 MiB, once per run.
  static base::DataBuffer buf;
  static bool filled = false;
  if (!filled) {
    buf.Write(0, std::span(Image()));
    buf.Write(kImage, std::span(Image()));
    filled = true;
  }
  return buf;
}

void BM_Checksums128MiB(benchmark::State& state) {
  auto& buf = FullChip();
  for (auto _ : state) benchmark::DoNotOptimize(data::BufferSums(buf, 0, kChip - 1));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChip);
}
// The peer of BufferSums: the same two sums over the same bytes, each with its own walk through
// the buffer.
void BM_Checksums128MiB_two_passes(benchmark::State& state) {
  auto& buf = FullChip();
  const auto all = buf.View(0, kChip);
  for (auto _ : state) {
    benchmark::DoNotOptimize(base::FrameCheck16(all, 0, kChip - 1));
    benchmark::DoNotOptimize(base::ByteSum32(all, 0, kChip - 1));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChip);
}
BENCHMARK(BM_Checksums128MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checksums128MiB_two_passes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// --- the DataFlash grid: filling it, then painting one screen of rows ---------------------

void BM_DataFlashGrid(benchmark::State& state) {
  static Rig rig;
  auto& s = rig.s;
  // 0x210000 bytes end at address 0x20FFFF, the last address given to the viewer and the layout
  // below.
  s.Data.DataBuf.Write(0, std::span(Image()).first(0x210000));
  for (auto _ : state) {
    data::FillHexViewer(s, 0, 0x20FFFF);
    const data::HexGridLayout grid(0, 0x20FFFF);
    size_t chars = 0;
    for (uint64_t row = 0; row < 40; ++row) {
      for (int col = 0; col < data::HexGridLayout::kColumns; ++col) {
        // Adding up the lengths gives DoNotOptimize a result that depends on every cell's text.
        chars += grid.CellText(s.Data.DataBuf, row, col).size();
      }
    }
    benchmark::DoNotOptimize(chars);
  }
}
BENCHMARK(BM_DataFlashGrid)->Unit(benchmark::kMicrosecond);

// --- saving 128 MiB, beside dd writing the same bytes with fsync --------------------------

void BM_Save128MiB(benchmark::State& state) {
  auto& buf = FullChip();
  const std::string path = Dir() + "/saved.bin";
  std::string error;
  for (auto _ : state) {
    // The third argument is the last address, so kChip - 1 writes the full 128 MiB. The file stays
    // in place and is the source for the dd run.
    if (!data::WriteBinFile(buf, path, kChip - 1, error)) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChip);
}
void BM_Save128MiB_dd(benchmark::State& state) {
  const std::string src = Dir() + "/saved.bin";
  // If a filter leaves out the save benchmark, its file is missing and is written here, before the
  // timed loop.
  if (!fs::exists(src)) {
    std::string error;
    data::WriteBinFile(FullChip(), src, kChip - 1, error);
  }
  // conv=fsync makes dd flush the output to the device before it exits, so its time covers more
  // than filling the page cache. The copy goes to a file of its own, leaving the source intact.
  const std::string cmd = "dd if=" + src + " of=" + Dir() + "/dd.bin bs=4M conv=fsync status=none";
  Run(state, cmd, src);
}
BENCHMARK(BM_Save128MiB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Save128MiB_dd)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
