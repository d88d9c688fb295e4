// The 0xFF fill of a fresh data buffer at start-up: our one huge-page allocation
// beside a plain allocation whose 4 KB pages are faulted in one by one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/data_buffer.h"

namespace {

void BM_FreshDataBufferFill(benchmark::State& state) {
  for (auto _ : state) {
    auto buf = std::make_unique<nx::base::DataBuffer>();
    buf->FillAll(0xFF);
    benchmark::DoNotOptimize(buf->At(0x8200000));
  }
}
BENCHMARK(BM_FreshDataBufferFill)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PeerPlainAllocationFill(benchmark::State& state) {
  for (auto _ : state) {
    auto* p = static_cast<unsigned char*>(std::malloc(nx::base::DataBuffer::kSize));
    std::memset(p, 0xFF, nx::base::DataBuffer::kSize);
    benchmark::DoNotOptimize(p[0x8200000]);
    std::free(p);
  }
}
BENCHMARK(BM_PeerPlainAllocationFill)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
