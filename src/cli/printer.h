// What nxcli prints: the information log on standard output, message boxes and failure
// reasons on standard error, and on a terminal one progress line per busy channel, kept
// below the log and redrawn in place.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "session/session.h"

namespace nx::cli {

// One channel's progress as its bar shows it.
struct ProgressReading {
  int Percent = 0;
  std::optional<int64_t> Bytes;          // data transfers only
  std::optional<double> BytesPerSecond;  // once the transfer has moved for a moment
  std::optional<double> SecondsLeft;     // with the rate
};

// One channel's progress bar as a line: percentage, and for data transfers the rate and
// the time left. `now_ms` is a steady clock.
class ProgressMeter {
 public:
  std::string Line(const session::Session& s, int n, int64_t now_ms);
  ProgressReading Read(const session::Session& s, int n, int64_t now_ms);
  void Forget(int n) { start_[n] = {}; }

 private:
  struct Start {
    bool Set = false;
    int64_t Ms = 0;
    int Position = 0;
    int Max = 0;
  };
  std::array<Start, session::kChannels> start_{};
};

// A channel whose operation has not ended: awaiting a reply, pushing raw bursts or
// receiving channel 1's raw chip stream.
bool ChannelOccupied(const session::Session& s, int n);

class Printer {
 public:
  Printer(std::FILE* out, std::FILE* err, bool terminal) : out_(out), err_(err), tty_(terminal) {}

  // Prints the log lines added since the last call; all of them again after a clear.
  void Log(const session::InfoLog& log);
  void Box(bool error, std::string_view text);
  // "nxcli: " and the text, on standard error.
  void Reason(std::string_view text);
  // Plain output of a listing step, on standard output.
  void Out(std::string_view text);
  // Redraws the progress lines of the busy channels (terminal only, at most every 100 ms
  // unless `now`).
  void Progress(const session::Session& s, int64_t now_ms, bool now = false);
  void EndProgress();

 private:
  void Erase();

  std::FILE* out_;
  std::FILE* err_;
  bool tty_;
  size_t printed_ = 0;
  uint64_t clears_ = 0;
  int drawn_ = 0;
  int64_t last_draw_ms_ = -1000;
  std::array<std::string, session::kChannels> lines_;
  ProgressMeter meter_;
};

}  // namespace nx::cli
