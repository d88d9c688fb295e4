/*
 * Runs a session against two simulated units in one process, with no real clock. Run alternates
 * Deliver, which passes the units' waiting chunks to the receive path, with Tick, which fires the
 * timers, until AtRest finds both channels idle and nothing left to send. The remaining methods
 * set up a connection state or read the log and chip memory afterwards.
 */
#include "rig.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/supervision.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "chips/chip_selection.h"
#include "link/receive_path.h"

namespace nxtest {

Rig::Rig() : session(std::make_unique<session::Session>(ui, platform, port1, port2)), s(*session) {
  session::ResetSession(s);
  for (auto& ch : s.Ch) ch.Connected = 1;
  s.ConnectedCount = 2;
}

void Rig::Deliver() {
  std::vector<uint8_t> chunk;
  // Handling a chunk can make the session send a request that a unit answers at once, so passes
  // repeat until one finds both units empty.
  for (bool any = true; any;) {
    any = false;
    for (int n = 0; n < session::kChannels; ++n) {
      if (!unit(n).NextChunk(chunk)) continue;
      any = true;
      link::ReceiveData(s, n, chunk);
    }
  }
}

void Rig::Tick() {
  app::Timer1Timer(s);
  if (++ticks_ % kTicksPerTimer2 == 0) app::Timer2Timer(s);
}

bool Rig::AtRest() const {
  for (int n = 0; n < session::kChannels; ++n) {
    const auto& ch = s.Ch[n];
    if (ch.Busy || ch.RawPush) return false;
  }
  return s.RawRead == 0 && !unit1.HasOutput() && !unit2.HasOutput();
}

int Rig::Run(int max_ticks) {
  for (int t = 0; t < max_ticks; ++t) {
    Deliver();
    // Rest is tested after delivery and before the tick, so a session with nothing to do returns 0
    // and no timer fires.
    if (AtRest()) return t;
    Tick();
  }
  return -1;
}

void Rig::LeaveUnidentified(int n) {
  s.Ch[n].Connected = 0;
  // Counting the flags afresh keeps the total right even if the same channel is left out twice.
  s.ConnectedCount = 0;
  for (const auto& ch : s.Ch) s.ConnectedCount += ch.Connected;
}

std::vector<std::string> Rig::ChannelLines(int n) const {
  const std::string mark = n == 0 ? " C1: " : " C2: ";
  std::vector<std::string> out;
  for (const auto& line : s.Log.Lines()) {
    const auto at = line.find(mark);
    // The mark is five characters long, so "> 14:05:09 C1: text" yields "text".
    if (line.rfind("> ", 0) == 0 && at != std::string::npos) out.push_back(line.substr(at + 5));
  }
  return out;
}

std::vector<std::string> Rig::Lines() const {
  std::vector<std::string> out;
  for (const auto& line : s.Log.Lines()) {
    const auto at = line.find(' ', 2);
    out.push_back(line.rfind("> ", 0) == 0 && at != std::string::npos ? line.substr(at + 1) : line);
  }
  return out;
}

bool Rig::ChipMatchesBuffer(int n, uint32_t size) const {
  const auto& memory = unit(n).Memory();
  if (memory.size() < size) return false;
  auto buffer = s.Data.DataBuf.View(0, size);
  return std::equal(buffer.begin(), buffer.end(), memory.begin());
}

void Rig::ChooseThroughWindow(std::string_view caption) {
  const chips::ChipEntry* entry = chips::FindChipEntry(caption);
  ASSERT_NE(entry, nullptr) << caption;
  // The dialog opens inside the click below, so the handler has to be in place first.
  ui.on_modal = [this, entry](seams::Dialog d) {
    if (d == seams::Dialog::ChipSelect) chips::ChooseChip(s, *entry);
    return true;
  };
  chips::DevButtonClick(s, {});
  ui.on_modal = nullptr;
}

}  // namespace nxtest
