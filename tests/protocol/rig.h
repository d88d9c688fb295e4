// The core with fake window and platform, its two ports wired to two units in the same
// process. Time passes only through the timer ticks the rig gives.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/unit.h"
#include "core/unit_port.h"
#include "support/chains.h"
#include "support/fakes.h"

namespace nxtest {

// A fake window whose error box can act while it is open, as a careless shell might.
class RigUi : public FakeUi {
 public:
  void ErrorBox(std::string_view text) override {
    FakeUi::ErrorBox(text);
    if (while_error_box_open) while_error_box_open();
  }
  std::function<void()> while_error_box_open;
};

class Rig {
 public:
  static constexpr int kTicksPerTimer2 = 17;  // 170 ms in 10 ms ticks

  Rig();

  sim::Unit& unit(int n) { return n == 0 ? unit1 : unit2; }
  const sim::Unit& unit(int n) const { return n == 0 ? unit1 : unit2; }
  // Hands over everything the units have sent, one chunk per channel in turn.
  void Deliver();
  // One Timer1 tick; every 17th also a Timer2 tick.
  void Tick();
  // Delivers and ticks until both channels rest; returns the ticks used, -1 at the limit.
  int Run(int max_ticks = 100000);
  bool AtRest() const;
  // The unit on this port never answered the search: the channel is not connected, so no
  // command starts it.
  void LeaveUnidentified(int n);
  bool Busy(int n) const { return s.Ch[n].Busy != 0; }

  // Lines of one channel ("C1: " / "C2: ") without their time.
  std::vector<std::string> ChannelLines(int n) const;
  // Every line without its "> time " head.
  std::vector<std::string> Lines() const;
  bool ChipMatchesBuffer(int n, uint32_t size) const;
  // Chooses a catalogue chip through the selection window, as the operator does.
  void ChooseThroughWindow(std::string_view caption);

  RigUi ui;
  FakePlatform platform;
  sim::Unit unit1, unit2;
  sim::UnitPort port1{unit1}, port2{unit2};
  std::unique_ptr<session::Session> session;
  session::Session& s;

 private:
  int ticks_ = 0;
};

}  // namespace nxtest
