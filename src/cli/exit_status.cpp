/*
 * Turns a failure kind into its process status, and a channel's result code into a failure kind.
 */
#include "cli/exit_status.h"

#include "link/channel_ops.h"

namespace nx::cli {

int ExitStatus(Failure f) {
  switch (f) {
    case Failure::Chip:
      return kExitChip;
    case Failure::Station:
      return kExitStation;
    case Failure::CommandLine:
      return kExitUsage;
  }
  return kExitStation;
}

Failure ChannelFailure(std::optional<int> code) {
  // The range is tested before the cast, which keeps only the low byte: 0x101 would otherwise be
  // judged as code 1.
  if (!code || *code < 0 || *code > 0xFF) return Failure::Station;
  return link::CodeConcernsChip(static_cast<uint8_t>(*code)) ? Failure::Chip : Failure::Station;
}

void RunOutcome::Note(Failure f) {
  // Declared from the mildest to the gravest.
  if (!worst_ || static_cast<int>(f) > static_cast<int>(*worst_)) worst_ = f;
}

int RunOutcome::Status(int signal) const {
  if (signal != 0) return 128 + signal;
  return worst_ ? ExitStatus(*worst_) : kExitOk;
}

}  // namespace nx::cli
