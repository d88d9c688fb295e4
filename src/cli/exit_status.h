// What a run's exit status tells a script: the one place that turns how a run failed into
// its status, so that every front of nxcli (the log, the end of a run) reports the same.
#pragma once

#include <optional>

namespace nx::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitChip = 1;     // a chip failed: verify, compare, blank, its device error
inline constexpr int kExitUsage = 2;    // the command line is wrong
inline constexpr int kExitStation = 3;  // the station could not do the work

enum class Failure {
  Chip,         // the chip was judged and found bad
  Station,      // no programmer, a link lost, a time-out, a file or the record unusable
  CommandLine,  // a step the command line asked for cannot be done as written
};

int ExitStatus(Failure f);

// A channel's failed operation: a device's result code about the chip is the chip's; no code
// (a time-out, a hang-up, a stream cut short) or one about the link is the station's.
Failure ChannelFailure(std::optional<int> code);

// The failures of one run; the status is that of the gravest (a station that could not work
// leaves its chips unjudged, so it outranks a bad chip).
class RunOutcome {
 public:
  void Note(Failure f);
  bool Failed() const { return worst_.has_value(); }
  // 128 + the signal that ended the run, else the gravest failure's status, else 0.
  int Status(int signal = 0) const;

 private:
  std::optional<Failure> worst_;
};

}  // namespace nx::cli
