// Where production rows go: the local SQLite file, and for a line of stations a
// PostgreSQL database named by a connection string. A password is only ever taken from
// a file that its owner alone can read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nx::records {

struct PgConnection {
  std::string host;
  std::string port;
  std::string dbname;
  std::string user;
  std::string password;
  // Other libpq keywords (sslmode, connect_timeout ...), in the order given.
  std::vector<std::pair<std::string, std::string>> options;
};

struct RecordTarget {
  std::string local_path;            // every row is stored here first
  std::optional<PgConnection> line;  // and forwarded here when set
  bool off = false;                  // the engineer chose to keep no rows at all
};

// The choice of no record, named as it must be: never a default.
inline constexpr const char* kNoRecords = "none";

// The file name of the local database in the working directory, beside the Log folder.
inline constexpr const char* kLocalFileName = "ProductionRecords.db";

// libpq's two forms: "host=h port=5432 dbname=d user=u" (values may be single-quoted,
// with backslash escapes) and "postgresql://u@h:5432/d?sslmode=require".
bool ParseConnectionString(std::string_view text, PgConnection& out, std::string& error);
// The secrets a connection holds: its password, and the password of an SSL key.
std::vector<std::string> Secrets(const PgConnection& c);
// The connection as it may be shown and logged: never a secret.
std::string Redacted(const PgConnection& c);
// Replaces every occurrence of a secret in a text (a driver's error message).
std::string WithoutPassword(std::string text, const PgConnection& c);

// True when only the owner may read or write the file, and the owner is this user.
bool OwnerOnly(const std::string& path, std::string& error);
// The connection string in a file that passes OwnerOnly (first line; # comments skipped).
bool ReadConnectionFile(const std::string& path, std::string& text, std::string& error);

// Why a password given on the command line or in the setting is refused, and where to
// put it instead.
std::string PasswordRefusal(const std::string& origin);

// What --records (or the lasting setting) names: "local", a file holding a connection
// string, or a connection string without a password. A password given any other way is
// refused with a pointer to the file or ~/.pgpass. `origin` names where the text came
// from in messages ("--records", "the setting records/database").
bool ResolveRecordsOption(const std::string& where, const std::string& origin,
                          std::optional<PgConnection>& out, std::string& error);

// The option of nxprog and nxcli that names the database.
inline constexpr const char* kOptionName = "records";

// Overwrites, in this process's own argument memory, the password of any connection
// string given to --records, so that the process list stops showing it at once.
// True when one was found (the option is then refused).
bool ScrubPasswordArguments(int argc, char** argv);

}  // namespace nx::records
