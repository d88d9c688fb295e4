// Runs the steps of a command line on one session: start-up as the window's, each step
// through the window's own routine, and between steps a wait, read from the core's state,
// until the operation has ended on every channel it started. Time and events come from the
// caller, which calls Poll after every receive event and timer tick.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/console_ui.h"
#include "cli/exit_status.h"
#include "cli/json_events.h"
#include "cli/printer.h"
#include "seams/serial_claims.h"
#include "session/session.h"

namespace nx::cli {

// Job files, read and written with QtCore: given by main.
class JobFiles {
 public:
  virtual ~JobFiles() = default;
  // The session's set-up as the job `step` names; `id` its identity.
  virtual bool Save(session::Session& s, const Step& step, std::string& id, std::string& error) = 0;
  // Checks the job, then takes it, or refuses it with nothing applied.
  virtual bool Open(session::Session& s, const Step& step, std::string& error) = 0;
};

class StepRunner {
 public:
  // `now_ms` reads a steady clock.
  StepRunner(session::Session& s, ConsoleUi& ui, Printer& out, std::vector<Step> steps,
             std::function<int64_t()> now_ms);

  // How many programmers the search must find before any step that needs one runs (0: any).
  void ExpectUnits(int n) { expected_units_ = n; }
  // The run's events as JSON lines as well (`--json`).
  void ReportTo(JsonEvents* events) { events_ = events; }
  void UseJobFiles(JobFiles* jobs) { jobs_ = jobs; }
  // Start-up and the device search; the first steps run once the search has been answered.
  void Start();
  // After every event: prints what is new; true when the awaited end has come and the
  // caller should call Advance (outside the event).
  bool Poll();
  // Ends the wait that is over and runs the steps up to the next one that waits.
  void Advance();
  bool Finished() const { return finished_; }

  // A port reported that its far end went away.
  void HangUp(int n);
  // SIGTERM, SIGINT or SIGHUP: ends an open-ended monitor normally, anything else at once.
  void Interrupt(int signo);
  // The window's close: ports, then the log file. Returns the exit status.
  int Close();
  // A failure found outside the steps joins the run's outcome.
  void NoteFailure(Failure f) { outcome_.Note(f); }

 private:
  enum class Wait { None, Search, Operation, Monitor };

  bool WaitOver() const;
  void EndSearch();
  void EndOperation();
  void EndMonitor();
  // Runs one step; true when it waits for something to end.
  bool RunStep(const Step& step);
  bool RunLocal(const Step& step);
  bool StartOperation(const Step& step);
  std::string WhyNotOffered(const Step& step) const;
  void ListChips();
  void ListPorts();
  std::string ChannelReason(int n) const;
  // The comparison's differing addresses on standard output; a chip failure unless the same.
  void EndCompare();
  // The reason on standard error; the gravest failure of the run sets the exit status.
  void EndWith(const std::string& reason, Failure kind);
  void Fail(const std::string& reason, Failure kind);
  // A run refused before any chip is touched: the station cannot do the work.
  void Refuse(RunRefusal kind, const std::string& reason);
  void ReportProgress();
  // Channel n's operation failed: judged by the result code its row noted.
  Failure FailureOf(int n) const;

  session::Session& s_;
  ConsoleUi& ui_;
  Printer& out_;
  JsonEvents* events_ = nullptr;
  ProgressMeter meter_;
  std::vector<Step> steps_;
  std::function<int64_t()> now_ms_;
  JobFiles* jobs_ = nullptr;
  size_t next_ = 0;
  const Step* current_ = nullptr;

  Wait wait_ = Wait::None;
  int64_t deadline_ms_ = 0;
  std::array<bool, session::kChannels> started_{};
  bool raw_read_ = false;
  uint32_t compare_ended_ = 0;
  size_t step_first_line_ = 0;
  // A project set the counter at or below this number claimed for its product; no chip is
  // numbered until `set SNEdit` gives the next number.
  std::optional<seams::ClaimHolder> counter_back_;
  int step_error_boxes_ = 0;
  int expected_units_ = 0;
  int32_t ng_before_ = 0;

  bool finished_ = false;
  RunOutcome outcome_;
  int signal_ = 0;
  bool monitor_until_signal_ = false;
  bool stop_after_monitor_ = false;
};

// The catalogue, one chip a line: caption, size in bytes, menu group.
void PrintChipList(Printer& out);

}  // namespace nx::cli
