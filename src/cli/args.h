// The command line of nxcli: options, then the steps to run in order.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chips/chip_catalogue.h"
#include "cli/controls.h"

namespace nx::cli {

enum class StepKind {
  Chip,
  Load,
  Save,
  ProjectLoad,
  ProjectSave,
  Set,
  Download,
  Auto,
  Blank,
  Erase,
  Program,
  Verify,
  Compare,
  Read,
  Id,
  AddressWrite,
  FixedSerial,
  OfflineMonitor,
  FirmwareUpgrade,
  ListChips,
  ListPorts,
  JobSave,
  JobRun,
};

// What job-save records beside the project, and the lot and operator of job-run.
struct JobOptions {
  std::string Product, Expires, Note;
  int64_t Quantity = 0;
  std::string Lot, Operator;
};

struct Step {
  StepKind Kind = StepKind::Auto;
  std::string Word;                        // as typed
  const chips::ChipEntry* Chip = nullptr;  // Chip
  std::string Path;                        // Load, Save, ProjectLoad, ProjectSave
  const ControlSpec* Control = nullptr;    // Set
  ControlValue Value;                      // Set
  std::string Address, Text;               // AddressWrite, FixedSerial
  int Seconds = -1;                        // OfflineMonitor; -1: until a signal
  int Channel = 0;                         // Compare, counted from 0
  std::vector<std::string> Typed;          // its arguments as typed
  JobOptions Job;                          // JobSave, JobRun (Path: the job file)
};

// `nxcli records ...`: the production record, read back.
struct RecordsQuery {
  std::string Since;         // YYYY-MM-DD; empty for all
  std::string Chip;          // a catalogue caption; empty for all
  std::string Csv;           // file to export to; empty to print
  std::string Serial;        // a serial number or a range; empty for all
  std::string Job;           // a job's identity; empty for all
  std::string Lot;           // a lot; empty for all
  bool NewestFirst = false;  // printed as the record window shows them; oldest first else
};

// `nxcli serials ...`: where every serial number of a product went.
struct SerialsQuery {
  std::string Product;
  std::string Csv;  // file to export to; empty to print
  // A claim still open after this long with no row is unsettled.
  int UnsettledMinutes = kUnsettledMinutes;
  static constexpr int kUnsettledMinutes = 30;
};

struct CommandLine {
  std::vector<std::string> Ports;  // --port, in order
  std::optional<int> Units;        // --units: the programmers the search must find
  bool Demo = false;
  bool Json = false;  // the run's events as JSON lines on standard output
  bool Help = false;
  bool Version = false;
  std::optional<RecordsQuery> Records;
  std::optional<SerialsQuery> Serials;
  // --records: where production rows go (and are read from), kept for later runs.
  std::optional<std::string> RecordsOption;
  std::vector<Step> Steps;
  std::string Error;  // a usage error, naming the problem; nothing runs
};

// How a step is written, for the parser and for --help.
struct StepSyntax {
  std::string_view Word;
  StepKind Kind;
  std::string_view Arguments;  // as --help shows them
  std::string_view Summary;
  std::string_view Example;
};
std::span<const StepSyntax> StepSyntaxes();

// `args` without the program name.
CommandLine ParseCommandLine(std::span<const std::string> args);

// A step that talks to a programmer.
bool NeedsProgrammer(StepKind kind);

// The programmers a run needs before any chip is touched: --units N, else one for each port
// the command line names (the demo's two included), at most one per channel; 0 when the
// search may find any number.
int ExpectedUnits(const CommandLine& cl);

}  // namespace nx::cli
