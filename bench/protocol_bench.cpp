// PC-side cost of one 4 KB program block: build the 0x95 packet, frame it, hand it to
// the port, then take the programmer's short reply back through the receive path and
// its handler (which builds the next block).
#include <benchmark/benchmark.h>

#include <span>
#include <string>
#include <vector>

#include "link/channel_ops.h"
#include "link/codec.h"
#include "link/packets.h"
#include "link/receive_path.h"
#include "session/session.h"
#include "support/quiet_seams.h"

namespace {

using namespace nx;

struct Fixture : nxtest::QuietSession<nxtest::CopyingPort> {
  Fixture() {
    auto& c = s.Chip;
    c.ChipFamily = 0;
    c.ChipSize = 64u * 1024 * 1024;
    c.ChipSizeKB = 64 * 1024;
    c.LargeFlash = false;  // block by block, as every chip below 1 MB goes
    s.FlashClass = 1;
    s.ClockCode = 5;
    for (uint32_t a = 0; a < c.ChipSize; a += 4096)
      s.Data.DataBuf.Fill(a, 4096, static_cast<uint8_t>(a >> 12));
    s.Ch[0].Connected = 1;
    s.Ch[0].CurCmd = session::kCmdProgramBlock;
    link::StartChannelOp(s, 0, 500, static_cast<int32_t>(c.ChipSizeKB));
  }
};

// The programmer's reply to a program block: result code 0.
std::vector<uint8_t> ReplyFrame() {
  std::vector<uint8_t> p{0x95, 0, 0, 0, 0, 0, 2, 0, 0, 0};
  const uint16_t check = base::FrameCheck16(p, 0, p.size() - 1);
  p.push_back(static_cast<uint8_t>(check));
  p.push_back(static_cast<uint8_t>(check >> 8));
  std::vector<uint8_t> frame(link::EncodedSizeBound(p.size()));
  frame.resize(link::SlipEncode(p, frame) - link::kTrailerLen);
  return frame;
}

void BM_ProgramBlockRoundTrip(benchmark::State& state) {
  Fixture f;
  auto& ch = f.s.Ch[0];
  const auto reply = ReplyFrame();
  for (auto _ : state) {
    // The reply arrives; its handler moves on and sends the next 4 KB block.
    link::ReceiveData(f.s, 0, reply);
    if (ch.Busy == 0) {
      state.PauseTiming();
      ch.CurCmd = session::kCmdProgramBlock;
      link::StartChannelOp(f.s, 0, 500, static_cast<int32_t>(f.s.Chip.ChipSizeKB));
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(f.port1.kept.data());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_ProgramBlockRoundTrip);

// The send half alone: prefix, 4 KB copy, check value, framing, hand-over.
void BM_SendProgramBlock(benchmark::State& state) {
  Fixture f;
  uint16_t kb = 0;
  for (auto _ : state) {
    link::SendProgramBlock(f.s, 0, link::kPktProgramBlock, kb, 0);
    kb = static_cast<uint16_t>((kb + 4) & 0xFFFC);
  }
  benchmark::DoNotOptimize(f.port1.kept.data());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_SendProgramBlock);

}  // namespace
