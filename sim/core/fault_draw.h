// Faults at a rate, drawn from one seed so that a failing soak can be replayed. The draw
// for a reply depends only on the seed, the unit, the kind of fault and the reply's number:
// the same seed and the same traffic give the same faults, and each unit of a process has a
// stream of its own, whatever the order in which the two are served.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace nx::sim {

// The verify result when the chip's sums differ from the data's.
inline constexpr uint8_t kVerifyFailed = 0x34;

enum class FaultKind : uint8_t { HangUp, Silent, Ng, Corrupt, Truncated, Slow };
inline constexpr size_t kFaultKinds = 6;

// The kind's name in the fault lines and the summary.
const char* FaultName(FaultKind kind);

struct FaultRates {
  uint64_t seed = 1;
  int unit = 1;  // the stream: each unit draws its own
  // Chances in [0, 1]. Each reply carries at most one fault, the first of this order.
  double hangup = 0;       // per reply: the unit drops its port instead of sending it
  double silent = 0;       // per reply: the unit stops answering from it on
  double ng = 0;           // per passing result of a chip operation: it carries ng_code instead
  double corrupt = 0;      // per reply: one byte spoilt, or (half of them) the packet cut short
  double slow = 0;         // per reply: held back for slow_min_ms..slow_max_ms
  int silent_replies = 0;  // replies a silence swallows before it ends; 0: until a hang-up
  uint8_t ng_code = kVerifyFailed;
  int slow_min_ms = 1000;
  int slow_max_ms = 1000;
  int hangup_ms = 1000;  // how long a unit that hung up stays away

  bool Any() const { return hangup > 0 || silent > 0 || ng > 0 || corrupt > 0 || slow > 0; }
};

// One fault as the unit injected it.
struct InjectedFault {
  FaultKind kind = FaultKind::HangUp;
  int reply = 0;     // the reply's number over the unit's life
  int delay_ms = 0;  // Slow: how long the reply is held back
  uint8_t code = 0;  // Ng: the code the result carries
  bool operator==(const InjectedFault&) const = default;
};

// A number in [0, 1) for draw `n` of stream (seed, unit, salt).
double Roll(uint64_t seed, int unit, uint32_t salt, uint64_t n);

// The fault for reply `reply`, if one is drawn. `ng_eligible`: the reply is a passing
// result of a chip operation.
std::optional<InjectedFault> DrawFault(const FaultRates& rates, int reply, bool ng_eligible);

}  // namespace nx::sim
