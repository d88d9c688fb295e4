// Serial numbers claimed in the production record before a chip takes one: a number goes
// to one chip of a product, on the whole line, and stays taken whatever becomes of the chip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nx::seams {

// Where a claimed number went.
struct ClaimHolder {
  uint32_t Number = 0;
  std::string Station;
  int Channel = 0;
  std::string TimeUtc;
  std::string State;  // kClaimed, kClaimOk, kClaimNg or kClaimOffline
};

inline constexpr const char* kClaimed = "claimed";  // the chip is at work, or never told
inline constexpr const char* kClaimOk = "ok";
inline constexpr const char* kClaimNg = "ng";            // burnt: the chip failed with it
inline constexpr const char* kClaimOffline = "offline";  // handed to a unit for its own runs

// `Count` numbers from `First`, `Step` apart (32-bit, wrapping), all or none.
struct ClaimRequest {
  std::string Product;
  uint32_t First = 0;
  uint32_t Step = 1;
  uint32_t Count = 1;
  std::string Station;
  int Channel = 0;
  std::string TimeUtc;
  std::string State = kClaimed;
};

struct ClaimAnswer {
  enum class Result { Claimed, Taken, Failed };
  Result Outcome = Result::Failed;
  ClaimHolder Taken;  // Taken: one of the numbers asked for and where it went
  std::string Error;  // Failed: why the database could not be asked
};

// The highest number claimed for a product, or none claimed yet.
struct HighestAnswer {
  bool Ok = false;
  std::optional<ClaimHolder> Highest;
  std::string Error;
};

// Synchronous, with a time-out: a chip starts only after its number is claimed.
class SerialClaims {
 public:
  virtual ~SerialClaims() = default;
  virtual ClaimAnswer Claim(const ClaimRequest& request) = 0;
  // The chip's outcome on its claim (kClaimOk or kClaimNg); false with `error` when the
  // database could not be told, and the claim then stays as it was.
  virtual bool Settle(const std::string& product, uint32_t number, const char* state,
                      std::string& error) = 0;
  virtual HighestAnswer Highest(const std::string& product) = 0;
};

}  // namespace nx::seams
