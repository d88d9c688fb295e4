// nxcli and the production record: the database the command line or the lasting setting
// names, the rows of this run written to it, and `nxcli records` reading them back.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/args.h"
#include "cli/json_events.h"
#include "cli/printer.h"
#include "records/claim_store.h"
#include "records/connection.h"
#include "records/record_writer.h"
#include "session/session.h"

namespace nx::cli {

// --records DB (kept as the setting) or the setting. A refused option is a usage error:
// false, with the reason printed. A refused setting leaves the local file and a `note`.
bool ChooseRecords(const std::optional<std::string>& where, records::RecordTarget& target,
                   std::string& note, Printer& out);

// `nxcli records`: prints the rows the query chooses with the yield per chip, or exports
// them as CSV; reads the line's database when one is set, else the local file. Returns the
// exit status, with the reason on `err`.
int RunRecords(const RecordsQuery& query, const records::RecordTarget& target, std::ostream& out,
               std::ostream& err);

// `nxcli serials`: every claim of the product with its state, the gaps between the claims
// and the unsettled ones, printed or exported as CSV; read where `nxcli records` reads.
// Returns the exit status: a product without claims fails, naming those that have some.
int RunSerials(const SerialsQuery& query, const records::RecordTarget& target, std::ostream& out,
               std::ostream& err);

// Writes a row for every chip operation of the session while it lives. Its lines (a
// database failing or coming back) join the information log. At the end, operations still
// running are closed as unfinished and the writer stores what it holds; rows that still
// wait for the line's database are counted in the log.
class RecordKeeping {
 public:
  // With `events`, each row is also told there as the result of its channel.
  RecordKeeping(session::Session& s, const records::RecordTarget& target, const std::string& note,
                Printer& out, JsonEvents* events = nullptr);
  ~RecordKeeping() { Finish(); }
  // False, with the reason, when the record takes no rows: the run must not touch a chip.
  bool Keeps(std::string& why);
  // Ends the keeping before the run's log is saved, so that its last lines go in too.
  // False when rows of the run are in no file (they end with the process): the log and
  // standard error say how many.
  bool Finish();
  RecordKeeping(const RecordKeeping&) = delete;
  RecordKeeping& operator=(const RecordKeeping&) = delete;

 private:
  session::Session& s_;
  Printer& out_;
  std::unique_ptr<records::RecordWriter> writer_;
  std::unique_ptr<seams::RecordSink> reporting_;
  std::unique_ptr<records::ClaimStore> claims_;
  bool finished_ = false;
  bool kept_ = true;
};

}  // namespace nx::cli
