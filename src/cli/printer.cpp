/*
 * Prints the run's output and keeps one block of progress bars below it. Log, Box, Reason and Out
 * each take the bars off the screen before writing, and a later Progress call draws them again
 * from the session's gauges. The number of bar lines on screen is what Erase relies on to find its
 * way back up. ProgressMeter remembers where each channel's current phase began and derives rate
 * and time left from that point.
 */
#include "cli/printer.h"

#include <algorithm>

#include "base/text_format.h"
#include "session/panels.h"

namespace nx::cli {

namespace {

constexpr int kBarWidth = 24;
constexpr int64_t kRedrawMs = 100;

std::string Rate(double bytes_per_s) {
  if (bytes_per_s >= 1024.0 * 1024.0) {
    return base::Format("%.1f MB/s", bytes_per_s / (1024.0 * 1024.0));
  }
  return base::Format("%.0f KB/s", bytes_per_s / 1024.0);
}

// Rounds to whole seconds before splitting, so 59.6 gives 1:00 and not 0:60. Minutes run on past
// an hour: 3600 gives 60:00.
std::string Clock(double seconds) {
  const auto s = static_cast<long>(seconds + 0.5);
  return base::Format("%ld:%02ld", s / 60, s % 60);
}

// A channel's own gauge wins when it is set; otherwise channel 0 reads the first bar and any other
// channel the second.
const session::Gauge& BarOf(const session::Session& s, int n) {
  return s.Ch[n].Gauge ? *s.Ch[n].Gauge : (n == 0 ? s.Ctl.GaugeBar1 : s.Ctl.GaugeBar2);
}

}  // namespace

bool ChannelOccupied(const session::Session& s, int n) {
  return session::ChannelWorking(s, n);
}

ProgressReading ProgressMeter::Read(const session::Session& s, int n, int64_t now_ms) {
  const session::Gauge& gauge = BarOf(s, n);
  // At least 1, so the divisions by max hold for a bar with no range yet.
  const int max = std::max(gauge.Max, 1);
  const int pos = std::clamp(gauge.Position, 0, max);
  auto& st = start_[n];
  // A new range or a bar that went back is a new phase (the verify after programming).
  if (!st.Set || st.Max != gauge.Max || pos < st.Position) st = {true, now_ms, pos, gauge.Max};

  ProgressReading r;
  r.Percent = pos * 100 / max;
  // Bars that fill with the time-out budget say nothing about bytes.
  if (s.Ch[n].GaugeTick) return r;
  r.Bytes = int64_t{pos} * 1024;
  const double seconds = static_cast<double>(now_ms - st.Ms) / 1000.0;
  // Counted from the start of the phase, so the rate is an average over it. From 100 to 300 of
  // 1024 in 2 s is 102400 bytes/s, which leaves 724 KB, about 7 s.
  const double kb = pos - st.Position;
  if (seconds < 0.2 || kb <= 0) return r;
  r.BytesPerSecond = kb * 1024.0 / seconds;
  r.SecondsLeft = (max - pos) * 1024.0 / *r.BytesPerSecond;
  return r;
}

std::string ProgressMeter::Line(const session::Session& s, int n, int64_t now_ms) {
  const ProgressReading r = Read(s, n, now_ms);
  const session::Gauge& gauge = BarOf(s, n);
  const int max = std::max(gauge.Max, 1);
  const int filled = std::clamp(gauge.Position, 0, max) * kBarWidth / max;
  std::string line = "C" + std::to_string(n + 1) + ": [" + std::string(filled, '#') +
                     std::string(kBarWidth - filled, '-') + "] ";
  line += base::Format("%3d%%", r.Percent);
  if (!r.BytesPerSecond) return line;
  line += "  " + Rate(*r.BytesPerSecond) + "  " + Clock(*r.SecondsLeft) + " left";
  return line;
}

void Printer::Erase() {
  if (drawn_ == 0) return;
  // Moves the cursor up drawn_ lines and clears to the end of the screen, so drawn_ must equal the
  // number of lines Progress printed.
  std::fprintf(out_, "\x1b[%dA\x1b[J", drawn_);
  drawn_ = 0;
}

void Printer::Log(const session::InfoLog& log) {
  if (log.Clears() != clears_) {
    clears_ = log.Clears();
    printed_ = 0;
  }
  const auto& lines = log.Lines();
  if (printed_ >= lines.size()) return;
  Erase();
  for (; printed_ < lines.size(); ++printed_) {
    std::fwrite(lines[printed_].data(), 1, lines[printed_].size(), out_);
    std::fputc('\n', out_);
  }
  std::fflush(out_);
  last_draw_ms_ = -kRedrawMs;  // redraw the bars below the new lines at once
}

void Printer::Box(bool error, std::string_view text) {
  Reason(std::string(error ? "error: " : "info: ") + std::string(text));
}

void Printer::Reason(std::string_view text) {
  Erase();
  std::fflush(out_);
  std::fprintf(err_, "nxcli: %.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(err_);
  last_draw_ms_ = -kRedrawMs;
}

void Printer::Out(std::string_view text) {
  Erase();
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

void Printer::Progress(const session::Session& s, int64_t now_ms, bool now) {
  if (!tty_) return;
  if (!now && now_ms - last_draw_ms_ < kRedrawMs) return;
  std::array<std::string, session::kChannels> lines;
  for (int n = 0; n < session::kChannels; ++n) {
    if (ChannelOccupied(s, n)) {
      lines[n] = meter_.Line(s, n, now_ms);
    } else {
      // An idle channel loses its start point, so its next operation does not average over the
      // pause.
      meter_.Forget(n);
    }
  }
  // Unchanged bars are left alone only while they are on screen; after Erase they must be drawn
  // even if the text is the same.
  if (lines == lines_ && drawn_ > 0) return;
  last_draw_ms_ = now_ms;
  Erase();
  lines_ = lines;
  for (const auto& line : lines) {
    if (line.empty()) continue;
    std::fprintf(out_, "%s\n", line.c_str());
    ++drawn_;
  }
  std::fflush(out_);
}

void Printer::EndProgress() {
  Erase();
  lines_ = {};
  std::fflush(out_);
}

}  // namespace nx::cli
