// Released jobs: what an engineer approved for one product, in one file whose SHA-256 is
// its identity. The file is
//
//   NXPROG-JOB 1\n
//   {"product": "...", "quantity": 500, "released_by": "...", "released_at": "...Z",
//    "expires": "...Z" or "", "note": "...", "project_bytes": N, "project_sha256": "hex"}\n
//   the project file's bytes, to the end
//
// (the header on one line, UTF-8 JSON). A job is checked whole before any of it is applied.
#pragma once

#include <QDateTime>
#include <cstdint>
#include <string>

#include "session/session.h"

namespace nx::qt {

inline constexpr const char* kJobMagic = "NXPROG-JOB 1";

struct JobFacts {
  std::string Product;
  int64_t Quantity = 0;  // chips per lot; 0: no limit
  std::string ReleasedBy;
  std::string ReleasedAt;  // UTC, 2027-01-05T05:00:00Z
  std::string Expires;     // UTC in the same form; empty: never
  std::string Note;
};

struct CheckedJob {
  std::string Id;  // lower-case hex SHA-256 of the whole file
  JobFacts Facts;
  int64_t ProjectAt = 0;  // where the project starts in the file
};

// The session's chip, options and data as a job; the file is written whole or not at all.
bool WriteJobFile(session::Session& s, const JobFacts& facts, const std::string& path,
                  std::string& id, std::string& error);

// Checks the job, then takes its project; rows from then on name the job, `lot` and
// `operator_name`. False, with nothing of the job applied where its checks refuse it.
bool OpenJob(session::Session& s, const std::string& path, const std::string& lot,
             const std::string& operator_name, CheckedJob& job, std::string& error);

}  // namespace nx::qt
