/*
 * Refuses each records query with a fixed reason and returns kExitFailed.
 */
#include "cli/records_hook.h"

#include "cli/step_runner.h"

namespace nx::cli {

int RunRecords(const RecordsQuery&, Printer& out) {
  out.Reason("records: this build holds no production record");
  return kExitFailed;
}

}  // namespace nx::cli
