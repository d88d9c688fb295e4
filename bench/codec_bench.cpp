// The frame codec and the sums, each beside its one-byte-at-a-time form (the peer).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "link/codec.h"
#include "support/codec_plain.h"

using namespace nx::link;

namespace {

constexpr size_t kSumBytes = size_t{128} << 20;
constexpr size_t kPacketBytes = 4096;

// The seed is fixed, so a benchmark and its peer work on the same bytes in every run. Each draw
// fills eight bytes, lowest first; if n is not a multiple of 8, the last n % 8 bytes stay zero.
// Both sizes used here, 128 MiB and 4096, divide evenly.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i + 8 <= n; i += 8) {
    const uint64_t w = rng();
    for (int k = 0; k < 8; ++k) b[i + k] = static_cast<uint8_t>(w >> (8 * k));
  }
  return b;
}

// Built on the first call and then kept, so the sum benchmarks share one buffer. They call it
// ahead of their timed loop, which keeps the generation out of the figures.
const std::vector<uint8_t>& SumData() {
  static const std::vector<uint8_t> data = RandomBytes(kSumBytes, 1);
  return data;
}

// Random data, or a packet in which every byte is one of the two that must be escaped.
std::vector<uint8_t> Packet(bool all_escaped) {
  std::vector<uint8_t> p = RandomBytes(kPacketBytes, 2);
  if (all_escaped) {
    // The low bit of each random byte picks the value, so the two kinds come mixed in no regular
    // pattern.
    for (auto& b : p) b = (b & 1) ? kFrameEnd : kFrameEsc;
  }
  return p;
}

void SetBytes(benchmark::State& state, size_t per_iteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * per_iteration));
}

void BM_FrameCheck16(benchmark::State& state) {
  const auto& data = SumData();
  // The last argument is the index of the last byte, not a length.
  for (auto _ : state) benchmark::DoNotOptimize(nx::base::FrameCheck16(data, 0, data.size() - 1));
  SetBytes(state, data.size());
}

void BM_FrameCheck16_Plain(benchmark::State& state) {
  const auto& data = SumData();
  for (auto _ : state) benchmark::DoNotOptimize(plain::FrameCheck16(data));
  SetBytes(state, data.size());
}

void BM_ByteSum32(benchmark::State& state) {
  const auto& data = SumData();
  for (auto _ : state) benchmark::DoNotOptimize(nx::base::ByteSum32(data, 0, data.size() - 1));
  SetBytes(state, data.size());
}

void BM_ByteSum32_Plain(benchmark::State& state) {
  const auto& data = SumData();
  for (auto _ : state) benchmark::DoNotOptimize(plain::ByteSum32(data));
  SetBytes(state, data.size());
}

template <size_t (*Encode)(std::span<const uint8_t>, std::span<uint8_t>)>
void EncodeBench(benchmark::State& state) {
  const auto packet = Packet(state.range(0) != 0);
  // Sized for the worst case and allocated once, outside the timed loop.
  std::vector<uint8_t> out(EncodedSizeBound(packet.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Encode(packet, out));
    benchmark::ClobberMemory();
  }
  // Counts the packet bytes before escaping, so the rates for arguments 0 and 1 compare although
  // the encoded lengths differ.
  SetBytes(state, packet.size());
}

// The source holds exactly one frame, as the receive path hands it over, so decoding
// consumes all of it and the same bytes serve the next iteration.
template <uint8_t (*Decode)(std::span<uint8_t>, uint16_t&, std::span<uint8_t>, uint16_t&)>
void DecodeBench(benchmark::State& state) {
  const auto packet = Packet(state.range(0) != 0);
  std::vector<uint8_t> frame(EncodedSizeBound(packet.size()));
  // SlipEncode makes the frame for both decoders, so they get identical input. The resize drops
  // the unused room and the trailer of kTrailerLen bytes.
  frame.resize(SlipEncode(packet, frame) - kTrailerLen);
  std::vector<uint8_t> dst(8192);
  for (auto _ : state) {
    // Decode takes count and len by reference and may change them, so each iteration starts from
    // fresh values.
    auto count = static_cast<uint16_t>(frame.size());
    uint16_t len = 0;
    benchmark::DoNotOptimize(Decode(frame, count, dst, len));
    benchmark::ClobberMemory();
    if (len != packet.size()) state.SkipWithError("decoded length differs");
  }
  SetBytes(state, packet.size());
}

}  // namespace

BENCHMARK(BM_FrameCheck16);
BENCHMARK(BM_FrameCheck16_Plain);
BENCHMARK(BM_ByteSum32);
BENCHMARK(BM_ByteSum32_Plain);
BENCHMARK(EncodeBench<SlipEncode>)->Name("BM_SlipEncode")->ArgName("all_escaped")->Arg(0)->Arg(1);
BENCHMARK(EncodeBench<plain::SlipEncode>)
    ->Name("BM_SlipEncode_Plain")
    ->ArgName("all_escaped")
    ->Arg(0)
    ->Arg(1);
BENCHMARK(DecodeBench<SlipDecode>)->Name("BM_SlipDecode")->ArgName("all_escaped")->Arg(0)->Arg(1);
BENCHMARK(DecodeBench<plain::SlipDecode>)
    ->Name("BM_SlipDecode_Plain")
    ->ArgName("all_escaped")
    ->Arg(0)
    ->Arg(1);
