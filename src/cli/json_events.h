// `nxcli --json`: one JSON object a line on standard output for each event of the run, for a
// test executive that follows the run as it happens. The schema is
// docs/nxcli-events.schema.json; `kEventsVersion` goes up with any change a reader must know.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/printer.h"
#include "seams/record_sink.h"
#include "session/session.h"

namespace nx::cli {

inline constexpr int kEventsVersion = 1;

// The kinds of run a refusal ends before any chip is touched.
enum class RunRefusal { MissingUnit, Claims, Record, Job };

// A JSON string literal of `text`, quotes included; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

// The firmware version in a programmer's identification ("... V3.10"); empty without one.
std::string FirmwareOf(std::string_view identification);

class JsonEvents {
 public:
  explicit JsonEvents(std::FILE* out) : out_(out) {}

  void Programmer(const session::Session& s, int n);
  // `index` counts the command line's steps from 0.
  void StepStarted(size_t index, std::string_view word, const std::vector<std::string>& arguments);
  // At most four a second for each channel, and only when the reading changed.
  void Progress(int n, const ProgressReading& r, int64_t now_ms);
  // `row_uid` as the production record keeps it; empty when no record is kept.
  void Result(const seams::ProductionRow& row, std::string_view row_uid);
  void Refused(RunRefusal kind, std::string_view message);
  // A step failed; the run ends with `status`.
  void Failed(std::string_view message, int status);
  void End(int status);

 private:
  void Emit(std::string_view event, const std::string& fields);

  struct Last {
    int64_t Ms = -1;
    int Percent = -1;
  };
  std::FILE* out_;
  std::array<Last, session::kChannels> last_{};
};

}  // namespace nx::cli
