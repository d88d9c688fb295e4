/*
 * Turns injected faults and notes into text lines and sends them to standard error and, once Open
 * has succeeded, to a file as well. Fault and Note end their lines with the time since
 * construction, taken from Since; Summary carries no time. All three write through Line.
 */
#include "nxsim/fault_log.h"

#include <array>

namespace nx::sim {

FaultLog::FaultLog() : start_(std::chrono::steady_clock::now()) {}

FaultLog::~FaultLog() {
  if (file_) std::fclose(file_);
}

bool FaultLog::Open(const std::string& path) {
  // Mode "w" empties an existing file. After a failure file_ is null, and Line goes on with
  // standard error alone.
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

std::string FaultLog::Since() const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count();
  char buf[32];
  // 12045 ms prints as t=12.045; the padding keeps three decimals.
  std::snprintf(buf, sizeof buf, "t=%lld.%03lld", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return buf;
}

void FaultLog::Line(const std::string& text) {
  std::fprintf(stderr, "nxsim: %s\n", text.c_str());
  if (file_) {
    std::fprintf(file_, "%s\n", text.c_str());
    // The soak may read the file while the units still work.
    std::fflush(file_);
  }
}

void FaultLog::Fault(int unit, const InjectedFault& f) {
  std::string text = "fault unit=" + std::to_string(unit) + " reply=" + std::to_string(f.reply) +
                     " kind=" + FaultName(f.kind);
  if (f.kind == FaultKind::Slow) text += " delay_ms=" + std::to_string(f.delay_ms);
  if (f.kind == FaultKind::Ng) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", f.code);
    text += std::string(" code=") + code;
  }
  Line(text + " " + Since());
}

void FaultLog::Note(int unit, const std::string& text) {
  Line("unit=" + std::to_string(unit) + " " + text + " " + Since());
}

void FaultLog::Summary(int unit, uint64_t seed, const std::vector<InjectedFault>& injected) {
  std::array<int, kFaultKinds> counts{};
  // The kind is used as an index, so its values must stay below kFaultKinds. Kinds that did not
  // occur are still printed, as 0.
  for (const auto& f : injected) ++counts[static_cast<size_t>(f.kind)];
  std::string text = "faults unit=" + std::to_string(unit) + " seed=" + std::to_string(seed);
  for (size_t k = 0; k < kFaultKinds; ++k) {
    text +=
        std::string(" ") + FaultName(static_cast<FaultKind>(k)) + "=" + std::to_string(counts[k]);
  }
  Line(text);
}

}  // namespace nx::sim
