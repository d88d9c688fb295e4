// Operating-system services the core asks for, so tests can fix them.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "seams/port_refusal.h"

namespace nx::seams {

class Platform {
 public:
  virtual ~Platform() = default;
  // Serial ports that may hold a programmer, in the order they are searched, each tried
  // once: those that would not open carry the reason.
  virtual std::vector<seams::CandidatePort> CandidatePorts() = 0;
  virtual std::string CurrentDir() = 0;
  virtual std::string ShortDate() = 0;  // today, e.g. 2026-12-15
  virtual std::string LongTime() = 0;   // time of day, e.g. 14:05:09
  // Today as 2026-12-15 whatever the locale, for names that must read the same everywhere.
  virtual std::string IsoDate() = 0;
  virtual void RandomBytes(std::span<uint8_t> out) = 0;
  virtual void Sleep50ms() = 0;  // the pause of the device search
  // Milliseconds since 1970-01-01 UTC, for the production record's times and durations.
  virtual int64_t UtcMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
};

}  // namespace nx::seams
