// One database connection holding production rows: the local SQLite file or the line's
// PostgreSQL database. The schema is created or brought up to date when it opens. A
// connection is used only on the thread that opened it.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/connection.h"
#include "seams/record_sink.h"

namespace nx::records {

inline constexpr int kSchemaVersion = 3;

// The columns of a row after its id, in the order every query of this library uses.
inline constexpr const char* kRowColumns =
    "row_uid, time_utc, station, channel, port, programmer, chip, family, operation, result, "
    "result_code, message, data_source, data_sum, data_check, serial_number, bytes, "
    "duration_ms, offline, claim_product, job_id, lot, operator";
inline constexpr int kRowColumnCount = 23;
// Where claim_product stands among them; a database may lack that one column.
inline constexpr int kClaimColumn = 19;

// The names of the operations that count a chip (seams::CountsChip), and the same as an
// SQL list: ('auto', 'program', ...).
QStringList CountedOperations();
QString YieldOperations();

// A row as stored: its values in kRowColumns order (NULL where the row has none).
using StoredRow = std::vector<QVariant>;
StoredRow ToStored(const seams::ProductionRow& row, const QString& uid);

class RecordDb {
 public:
  enum class Kind { Local, Line };

  explicit RecordDb(QString connection_name);
  ~RecordDb();
  RecordDb(const RecordDb&) = delete;
  RecordDb& operator=(const RecordDb&) = delete;

  // `max_bytes` > 0 caps the file's size (the database is then full beyond it).
  bool OpenLocal(const QString& path, std::string& error, int64_t max_bytes = 0);
  bool OpenLine(const PgConnection& c, std::string& error);
  bool IsOpen() const { return open_; }
  // The open local file takes a write: one transaction that leaves nothing behind.
  bool TakesWrites(std::string& error);
  void Close();
  Kind kind() const { return kind_; }
  QSqlDatabase Database() const;

  // One transaction; a row whose uid is already stored is skipped. Rows keep their order.
  // A row that names a claim settles it here, if the claim is here and still open.
  bool Insert(const std::vector<StoredRow>& rows, std::string& error);
  // Local rows after `after_id`, oldest first: (id, row).
  bool RowsAfter(int64_t after_id, int limit, std::vector<std::pair<int64_t, StoredRow>>& out,
                 std::string& error);
  // The last local id forwarded to `target`, and how many rows follow it.
  bool Forwarded(const std::string& target, int64_t& last_id, std::string& error);
  bool SetForwarded(const std::string& target, int64_t last_id, std::string& error);
  bool CountAfter(int64_t after_id, int64_t& count, std::string& error);
  // Rows up to `last_id` leave: a spool's rows once the record holds them.
  bool DeleteThrough(int64_t last_id, std::string& error);

 private:
  bool OpenLocalSteps(const QString& path, std::string& error, int64_t max_bytes);
  bool OpenLineSteps(const PgConnection& c, std::string& error);
  bool EnsureWal(std::string& error);
  bool ReadVersion(int& version, bool& have_row, std::string& error);
  bool EnsureSchema(std::string& error);
  void EnsureClaimColumn();
  bool AddClaimColumn(std::string& error);
  // The row columns as this database has them: without claim_product where it lacks it
  // (selected as NULL).
  QString Columns(bool select) const;
  bool HasColumn(const char* name, bool& yes, std::string& error);
  bool HasIndex(const char* name, bool& yes, std::string& error);
  bool UncountedOperations(QStringList& names, std::string& error);
  bool CountOperations(const QStringList& names, std::string& error);
  bool Begin(std::string& error);
  bool Commit(std::string& error);
  void Rollback();
  static bool Busy(const QSqlError& e);
  bool Exec(const QString& sql, std::string& error);
  bool Fail(const QSqlError& e, std::string& error);

  QString name_;
  Kind kind_ = Kind::Local;
  bool open_ = false;
  bool have_table_ = false;  // nx_schema, as ReadVersion found it
  bool claim_column_ = false;
  std::optional<QSqlQuery> insert_;
  std::optional<QSqlQuery> settle_;
  std::string password_;  // scrubbed from every message
  std::string held_;      // the local file, kept from other opens of this program
};

}  // namespace nx::records
