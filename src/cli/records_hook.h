// `nxcli records`: the production record read back. The record library provides the
// handler; until it is linked in, the step says so.
#pragma once

#include "cli/args.h"
#include "cli/printer.h"

namespace nx::cli {

// Prints or exports the rows the query chooses; returns the exit status.
int RunRecords(const RecordsQuery& query, Printer& out);

}  // namespace nx::cli
