// The work whose instruction counts scripts/check-instructions.sh holds to their budgets
// (bench/instruction-budgets.txt), counted by callgrind between the marks below:
//   hex, srec, txt  load a 2 MiB image from its file as Intel HEX, S-records or TI-TXT;
//   block           64 program blocks of 4 KB: the core builds and sends each packet, a
//                   unit in software takes it and replies, the core handles the reply.
// Inputs are made here, the same on every run; whatever is made before the first mark is
// not counted. A run that goes wrong exits with status 1.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/unit.h"
#include "core/unit_port.h"
#include "data/record_loaders.h"
#include "link/channel_ops.h"
#include "link/packets.h"
#include "link/receive_path.h"
#include "record_files.h"
#include "session/session.h"
#include "support/quiet_seams.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define NX_COUNT_START() CALLGRIND_START_INSTRUMENTATION
#define NX_COUNT_STOP() CALLGRIND_STOP_INSTRUMENTATION
#else
#define NX_COUNT_START()
#define NX_COUNT_STOP()
#endif

namespace {

using namespace nx;

constexpr uint32_t kImage = 2u << 20;
constexpr int kBlocks = 64;

int Fail(const std::string& why) {
  std::fprintf(stderr, "instruction_guard: %s\n", why.c_str());
  return 1;
}

std::vector<uint8_t> Image() {
  std::vector<uint8_t> v(kImage);
  uint32_t x = 12345;
  for (auto& b : v) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 23);
  return v;
}

using Loader = bool (*)(const std::string&, base::DataBuffer&, data::LoadState&, std::string&);

int Load(const std::string& text, Loader loader) {
  char dir[] = "/tmp/nxguard-XXXXXX";
  if (!mkdtemp(dir)) return Fail("no temporary directory");
  const std::string path = std::string(dir) + "/image";
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
  static base::DataBuffer buf;
  buf.FillAll(0xFF);
  data::LoadState st;
  std::string error;
  NX_COUNT_START();
  const bool read = loader(path, buf, st, error);
  NX_COUNT_STOP();
  std::filesystem::remove_all(dir);
  if (!read) return Fail(error);
  if (st.Refusal != data::kRecordOk || st.Stored != kImage) return Fail("the image was refused");
  return 0;
}

struct UnitOnPort : sim::UnitPort {
  static sim::Unit& TheUnit() {
    static sim::Unit unit;
    return unit;
  }
  UnitOnPort() : UnitPort(TheUnit()) {}
};

int ProgramBlocks() {
  nxtest::QuietSession<UnitOnPort> rig;
  auto& s = rig.s;
  auto& c = s.Chip;
  c.ChipFamily = 0;
  c.ChipSize = 1u << 20;
  c.ChipSizeKB = 1024;
  c.LargeFlash = false;  // block by block
  s.FlashClass = 1;
  s.ClockCode = 5;
  for (uint32_t a = 0; a < c.ChipSize; a += 4096)
    s.Data.DataBuf.Fill(a, 4096, static_cast<uint8_t>(a >> 12));
  auto& unit = UnitOnPort::TheUnit();
  unit.SetChip(0, c.ChipSize);
  auto& ch = s.Ch[0];
  ch.Connected = 1;
  ch.CurCmd = session::kCmdProgramBlock;
  link::StartChannelOp(s, 0, 500, static_cast<int32_t>(c.ChipSizeKB));
  link::SendProgramBlock(s, 0, link::kPktProgramBlock, 0, 0);
  std::vector<uint8_t> reply;
  NX_COUNT_START();
  // Each reply's handler sends the next block.
  for (int i = 0; i < kBlocks && unit.NextChunk(reply); ++i) link::ReceiveData(s, 0, reply);
  NX_COUNT_STOP();
  if (!unit.Violations().empty()) return Fail("the unit saw: " + unit.Violations().front());
  const auto& got = unit.Received();
  if (got.size() != kBlocks + 1 || got.back().code != link::kPktProgramBlock) {
    return Fail("the blocks did not go out one per reply");
  }
  for (uint32_t a = 0; a < kBlocks * 4096u; ++a) {
    if (unit.Memory()[a] != s.Data.DataBuf.At(a)) return Fail("the unit holds other bytes");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "hex") return Load(nxbench::IntelHexText(Image()), data::LoadIntelHex);
  if (what == "srec") return Load(nxbench::SRecordText(Image()), data::LoadSRecordFile);
  if (what == "txt") return Load(nxbench::TiTxtText(Image()), data::LoadTxtFile);
  if (what == "block") return ProgramBlocks();
  std::fprintf(stderr, "usage: instruction_guard hex|srec|txt|block\n");
  return 2;
}
