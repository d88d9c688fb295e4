/*
 * Decides, for one numbered reply, whether a fault hits it and which. DrawFault tries the kinds in
 * a fixed order through Hits, which compares a Roll with that kind's rate; Roll hashes seed, unit,
 * salt and number through Mix. No state is kept between calls, so asking again for the same reply
 * gives the same answer.
 */
#include "core/fault_draw.h"

#include <algorithm>

namespace nx::sim {

namespace {

// splitmix64's finaliser: every input bit reaches every output bit.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// One salt per draw, so that one kind's rate never moves another kind's draws.
enum Salt : uint32_t { kHangUp = 1, kSilent, kNg, kCorrupt, kCutShort, kSlow, kSlowDelay };

bool Hits(double rate, const FaultRates& r, Salt salt, int reply) {
  // The strict comparison makes a rate of 1 hit every time, since Roll stays below 1.
  return rate > 0 && Roll(r.seed, r.unit, salt, static_cast<uint64_t>(reply)) < rate;
}

}  // namespace

const char* FaultName(FaultKind kind) {
  switch (kind) {
    case FaultKind::HangUp:
      return "hangup";
    case FaultKind::Silent:
      return "silent";
    case FaultKind::Ng:
      return "ng";
    case FaultKind::Corrupt:
      return "corrupt";
    case FaultKind::Truncated:
      return "truncated";
    case FaultKind::Slow:
      return "slow";
  }
  return "?";
}

double Roll(uint64_t seed, int unit, uint32_t salt, uint64_t n) {
  uint64_t z = Mix(seed + 0x9E3779B97F4A7C15ULL);
  z = Mix(z ^ (static_cast<uint64_t>(static_cast<uint32_t>(unit)) << 32 | salt));
  z = Mix(z ^ n);
  // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

std::optional<InjectedFault> DrawFault(const FaultRates& r, int reply, bool ng_eligible) {
  InjectedFault f;
  f.reply = reply;
  if (Hits(r.hangup, r, kHangUp, reply)) {
    f.kind = FaultKind::HangUp;
  } else if (Hits(r.silent, r, kSilent, reply)) {
    f.kind = FaultKind::Silent;
  } else if (ng_eligible && Hits(r.ng, r, kNg, reply)) {
    f.kind = FaultKind::Ng;
    f.code = r.ng_code;
  } else if (Hits(r.corrupt, r, kCorrupt, reply)) {
    f.kind = Hits(0.5, r, kCutShort, reply) ? FaultKind::Truncated : FaultKind::Corrupt;
  } else if (Hits(r.slow, r, kSlow, reply)) {
    f.kind = FaultKind::Slow;
    const int lo = std::min(r.slow_min_ms, r.slow_max_ms);
    const int hi = std::max(r.slow_min_ms, r.slow_max_ms);
    const double roll = Roll(r.seed, r.unit, kSlowDelay, static_cast<uint64_t>(reply));
    // With 1000..1003 ms and a roll of 0.5 this gives 1000 + int(0.5 * 4) = 1002. The min is
    // needed because a roll just under 1 can round up to the full count.
    f.delay_ms = lo + std::min(hi - lo, static_cast<int>(roll * (hi - lo + 1)));
  } else {
    return std::nullopt;
  }
  return f;
}

}  // namespace nx::sim
