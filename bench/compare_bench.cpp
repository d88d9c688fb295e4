// Host-side cost of comparing a 16 MB chip with the buffer, beside the host-side cost of
// reading the same chip into the buffer, and memcmp of 16 MB as the floor. The chip's
// bytes come through the receive path as the port delivers them: the raw stream of
// channel 1 in 2048-byte chunks, or framed 4 KB block replies on channel 2. The line
// itself takes 16 MiB x 11 bits / 2,000,000 baud = 92.3 s for the read (RESULTS.md).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "base/verify_diagnosis.h"
#include "link/channel_ops.h"
#include "link/codec.h"
#include "link/receive_path.h"
#include "session/session.h"
#include "support/quiet_seams.h"

namespace {

using namespace nx;

constexpr uint32_t kChipBytes = 16u * 1024 * 1024;
constexpr size_t kChunk = 2048;  // what the port hands over at most per event

uint8_t ChipByte(uint32_t a) {
  return static_cast<uint8_t>((a * 7 + (a >> 12)) % 251);
}

struct Fixture : nxtest::QuietSession<nxtest::CopyingPort> {
  Fixture() {
    auto& c = s.Chip;
    c.ChipFamily = 0;
    c.ChipSize = c.ChipFullSize = kChipBytes;
    c.ChipSizeKB = kChipBytes / 1024;
    c.LargeFlash = true;
    s.Data.ChipEndAdr = kChipBytes - 1;
    for (uint32_t a = 0; a < kChipBytes; ++a) s.Data.DataBuf.Set(a, ChipByte(a));
    s.DataLoaded = 1;
    for (auto& ch : s.Ch) ch.Connected = 1;
    stream.resize(kChipBytes);
    for (uint32_t a = 0; a < kChipBytes; ++a) stream[a] = ChipByte(a);
  }
  // Channel 1 as the bulk read's reply leaves it: raw mode, nothing counted yet.
  void StartRaw(bool compare) {
    s.ReadLen = kChipBytes;
    s.RawCount = 0;
    s.RawRead = 1;
    s.RawTimeOut = link::kRawReadFirstPause;
    if (compare) {
      s.Cmp.Channel = 0;
      s.Cmp.Length = kChipBytes;
      s.Cmp.Differing = 0;
      s.Cmp.First.clear();
    }
  }
  void FeedRaw() {
    for (size_t at = 0; at < stream.size(); at += kChunk) {
      link::ReceiveData(s, 0, std::span<const uint8_t>(stream.data() + at, kChunk));
    }
  }
  std::vector<uint8_t> stream;
};

void BM_ReadRaw16MiB(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.StartRaw(false);
    f.FeedRaw();
    if (f.s.RawRead || f.s.RawCount != kChipBytes) state.SkipWithError("read did not end");
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kChipBytes);
}
BENCHMARK(BM_ReadRaw16MiB)->Unit(benchmark::kMillisecond);

void BM_CompareRaw16MiB(benchmark::State& state) {
  Fixture f;
  f.stream[0x123456] ^= 1;  // one difference, so the walk of a differing chunk is in it
  for (auto _ : state) {
    f.StartRaw(true);
    f.FeedRaw();
    if (f.s.Cmp.Channel >= 0 || f.s.Cmp.Differing != 1) state.SkipWithError("compare wrong");
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kChipBytes);
}
BENCHMARK(BM_CompareRaw16MiB)->Unit(benchmark::kMillisecond);

// The 4 KB block replies of channel 2, framed as the unit sends them.
std::vector<std::vector<uint8_t>> BlockFrames(const std::vector<uint8_t>& chip) {
  std::vector<std::vector<uint8_t>> frames;
  for (uint32_t a = 0; a < chip.size(); a += 4096) {
    constexpr size_t kBody = 8 + 4096;
    std::vector<uint8_t> p(kBody + 2);
    p[0] = 0x9B;
    p[7] = 0x10;  // 4096 payload bytes
    std::copy_n(chip.begin() + a, 4096, p.begin() + 8);
    const uint16_t check = base::FrameCheck16(p, 0, kBody - 1);
    p[kBody] = static_cast<uint8_t>(check);
    p[kBody + 1] = static_cast<uint8_t>(check >> 8);
    std::vector<uint8_t> frame(link::EncodedSizeBound(p.size()));
    frame.resize(link::SlipEncode(p, frame) - link::kTrailerLen);
    frames.push_back(std::move(frame));
  }
  return frames;
}

// The peer of the block comparison: the same replies read into the buffer on channel 1.
void BM_ReadBlocks16MiB(benchmark::State& state) {
  Fixture f;
  const auto frames = BlockFrames(f.stream);
  auto& ch = f.s.Ch[0];
  for (auto _ : state) {
    ch.CurCmd = session::kCmdReadBlock;
    link::StartChannelOp(f.s, 0, 500, static_cast<int32_t>(f.s.Chip.ChipSizeKB));
    for (const auto& frame : frames) link::ReceiveData(f.s, 0, frame);
    if (ch.Busy) state.SkipWithError("read did not end");
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kChipBytes);
}
BENCHMARK(BM_ReadBlocks16MiB)->Unit(benchmark::kMillisecond);

void BM_CompareBlocks16MiB(benchmark::State& state) {
  Fixture f;
  const auto frames = BlockFrames(f.stream);
  auto& ch = f.s.Ch[1];
  for (auto _ : state) {
    f.s.Cmp.Channel = 1;
    f.s.Cmp.Length = kChipBytes;
    f.s.Cmp.Differing = 0;
    ch.CurCmd = session::kCmdCompareBlock;
    link::StartChannelOp(f.s, 1, 500, static_cast<int32_t>(f.s.Chip.ChipSizeKB));
    for (const auto& frame : frames) link::ReceiveData(f.s, 1, frame);
    if (f.s.Cmp.Channel >= 0 || f.s.Cmp.Differing != 0) state.SkipWithError("compare wrong");
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kChipBytes);
}
BENCHMARK(BM_CompareBlocks16MiB)->Unit(benchmark::kMillisecond);

// The peer: memcmp of two 16 MB buffers that are equal.
void BM_Memcmp16MiB(benchmark::State& state) {
  Fixture f;
  const auto held = f.s.Data.DataBuf.View(0, kChipBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memcmp(held.data(), f.stream.data(), kChipBytes));
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kChipBytes);
}
BENCHMARK(BM_Memcmp16MiB)->Unit(benchmark::kMillisecond);

// The cause of a failed verify named from a 16 MiB chip read back in 2048-byte pieces, at its
// worst: every block differs, a quarter of them left at 0xFF, the rest with a byte in eight
// spoilt both ways, so that nearly every piece is walked byte by byte.
void BM_DiagnoseVerify16MiB(benchmark::State& state) {
  Fixture f;
  std::vector<uint8_t> chip = f.stream;
  for (uint32_t a = 0; a < kChipBytes; ++a) {
    const uint32_t block = a / base::VerifyTally::kBlock;
    if (block % 4 == 0) {
      chip[a] = 0xFF;
    } else if (a % 8 == 0) {
      chip[a] ^= 0x5A;
    }
  }
  const auto held = f.s.Data.DataBuf.View(0, kChipBytes);
  for (auto _ : state) {
    base::VerifyTally tally;
    for (size_t at = 0; at < kChipBytes; at += kChunk) {
      tally.Add(at, std::span(chip).subspan(at, kChunk), held.subspan(at, kChunk));
    }
    tally.Finish();
    const auto d = base::Diagnose(tally, uint8_t{0});
    if (d.Cause != base::VerifyCause::Mixed) state.SkipWithError("cause wrong");
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kChipBytes);
}
BENCHMARK(BM_DiagnoseVerify16MiB)->Unit(benchmark::kMillisecond);

}  // namespace
