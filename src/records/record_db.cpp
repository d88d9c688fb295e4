#include "records/record_db.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "base/file_io.h"
#include "seams/serial_claims.h"

namespace nx::records {

namespace {

// How long a statement waits for another connection's write lock on the local file.
constexpr int kBusyMs = 5000;

// Adds the chips of `rows` (a VALUES or SELECT giving day, station, chip, ok, ng) to the
// daily yields.
QString AddToYield(const QString& rows) {
  return "INSERT INTO yield_daily (day, station, chip, ok, ng) " + rows +
         " ON CONFLICT (day, station, chip) DO UPDATE SET ok = yield_daily.ok + excluded.ok, "
         "ng = yield_daily.ng + excluded.ng";
}

const char* const kNewRowYield =
    "VALUES (substr(NEW.time_utc, 1, 10), NEW.station, NEW.chip, CASE WHEN NEW.result = 'OK' "
    "THEN 1 ELSE 0 END, CASE WHEN NEW.result = 'OK' THEN 0 ELSE 1 END)";

QString CountYieldFunction() {
  return "CREATE OR REPLACE FUNCTION nx_count_yield() RETURNS trigger AS $$ BEGIN IF "
         "NEW.operation IN " +
         YieldOperations() + " THEN " + AddToYield(kNewRowYield) +
         "; END IF; RETURN NULL; END $$ LANGUAGE plpgsql";
}

QString CountYieldTrigger() {
  return "CREATE TRIGGER production_rows_yield AFTER INSERT ON production_rows WHEN "
         "NEW.operation IN " +
         YieldOperations() + " BEGIN " + AddToYield(kNewRowYield) + "; END";
}

QStringList SchemaStep1(bool postgres) {
  const QString id = postgres ? "id BIGSERIAL PRIMARY KEY" : "id INTEGER PRIMARY KEY AUTOINCREMENT";
  QStringList sql{
      "CREATE TABLE production_rows (" + id +
          ", row_uid TEXT NOT NULL UNIQUE, time_utc TEXT NOT NULL, station TEXT NOT NULL, "
          "channel INTEGER NOT NULL, port TEXT NOT NULL, programmer TEXT NOT NULL, "
          "chip TEXT NOT NULL, family INTEGER NOT NULL, operation TEXT NOT NULL, "
          "result TEXT NOT NULL CHECK (result IN ('OK', 'NG')), result_code INTEGER, "
          "message TEXT NOT NULL, data_source TEXT NOT NULL, data_sum INTEGER, "
          "data_check INTEGER, serial_number BIGINT, bytes BIGINT NOT NULL, "
          "duration_ms BIGINT NOT NULL, offline INTEGER NOT NULL)",
      // Each filter with the newest rows first, as the record window shows them.
      "CREATE INDEX production_rows_time ON production_rows (time_utc, id)",
      "CREATE INDEX production_rows_chip ON production_rows (chip, time_utc, id)",
      "CREATE INDEX production_rows_result ON production_rows (result, time_utc, id)",
      "CREATE INDEX production_rows_station ON production_rows (station, time_utc, id)",
      // Kept by a trigger, so that yields over millions of rows read one line per day,
      // station and chip, and rows inserted by other programs count too. Clustered by day
      // in SQLite; the chip index answers the yield of one chip and the list of chips.
      "CREATE TABLE yield_daily (day TEXT NOT NULL, station TEXT NOT NULL, chip TEXT NOT NULL, "
      "ok BIGINT NOT NULL, ng BIGINT NOT NULL, PRIMARY KEY (day, station, chip))" +
          QString(postgres ? "" : " WITHOUT ROWID"),
      "CREATE INDEX yield_daily_chip ON yield_daily (chip, day, ok, ng)",
      "CREATE INDEX yield_daily_station ON yield_daily (station, day)",
  };
  if (postgres) {
    sql << CountYieldFunction()
        << "CREATE TRIGGER production_rows_yield AFTER INSERT ON production_rows FOR EACH ROW "
           "EXECUTE FUNCTION nx_count_yield()";
  } else {
    sql << CountYieldTrigger()
        << "CREATE TABLE nx_forward (target TEXT PRIMARY KEY, last_id INTEGER NOT NULL)";
  }
  return sql;
}

// Version 2: each serial number goes to one chip of a product, on the whole line.
QStringList SchemaStep2(bool postgres) {
  const QString id = postgres ? "id BIGSERIAL PRIMARY KEY" : "id INTEGER PRIMARY KEY AUTOINCREMENT";
  return {"CREATE TABLE serial_claims (" + id +
          ", product TEXT NOT NULL, serial_number BIGINT NOT NULL, station TEXT NOT NULL, "
          "channel INTEGER NOT NULL, time_utc TEXT NOT NULL, state TEXT NOT NULL, "
          "UNIQUE (product, serial_number))"};
}

// Version 3: the job, lot and operator of each row; older rows keep them NULL.
constexpr const char* kJobColumns[] = {"job_id", "lot", "operator"};

QVariant Text(const std::string& s) {
  return QString::fromStdString(s);
}

QVariant TextOrNull(const std::string& s) {
  return s.empty() ? QVariant(QMetaType::fromType<QString>()) : Text(s);
}

template <typename T>
QVariant Maybe(const std::optional<T>& v) {
  return v ? QVariant(static_cast<qlonglong>(*v)) : QVariant(QMetaType::fromType<qlonglong>());
}

// libpq's quoting of a connection-option value; ';' cannot pass Qt's option list.
bool QuoteOption(const std::string& value, QString& out) {
  if (value.find(';') != std::string::npos) return false;
  std::string q = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') q.push_back('\\');
    q.push_back(c);
  }
  q.push_back('\'');
  out = QString::fromStdString(q);
  return true;
}

}  // namespace

QStringList CountedOperations() {
  QStringList names;
  for (int i = 0; i < seams::kOperationCount; ++i) {
    const auto op = static_cast<seams::Operation>(i);
    if (!seams::CountsChip(op)) continue;
    const std::string_view name = seams::OperationName(op);
    names << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  }
  return names;
}

QString YieldOperations() {
  return "('" + CountedOperations().join("', '") + "')";
}

StoredRow ToStored(const seams::ProductionRow& row, const QString& uid) {
  return {uid,
          Text(row.TimeUtc),
          Text(row.Station),
          row.Channel,
          Text(row.Port),
          Text(row.Programmer),
          Text(row.Chip),
          row.Family,
          QString::fromUtf8(seams::OperationName(row.Op).data(),
                            static_cast<qsizetype>(seams::OperationName(row.Op).size())),
          row.Ok ? QStringLiteral("OK") : QStringLiteral("NG"),
          Maybe(row.ResultCode),
          Text(row.Message),
          Text(row.DataSource),
          Maybe(row.DataSum),
          Maybe(row.DataCheck),
          Maybe(row.SerialNumber),
          static_cast<qlonglong>(row.Bytes),
          static_cast<qlonglong>(row.DurationMs),
          row.Offline ? 1 : 0,
          TextOrNull(row.ClaimProduct),
          TextOrNull(row.JobId),
          TextOrNull(row.Lot),
          TextOrNull(row.Operator)};
}

RecordDb::RecordDb(QString connection_name) : name_(std::move(connection_name)) {}

RecordDb::~RecordDb() {
  Close();
}

QSqlDatabase RecordDb::Database() const {
  return QSqlDatabase::database(name_, false);
}

void RecordDb::Close() {
  insert_.reset();
  settle_.reset();
  if (!held_.empty()) base::ReleaseLockedFile(std::exchange(held_, {}));
  if (QSqlDatabase::contains(name_)) {
    {
      QSqlDatabase db = QSqlDatabase::database(name_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  open_ = false;
}

bool RecordDb::Busy(const QSqlError& e) {
  // SQLITE_BUSY and SQLITE_LOCKED, with or without their extended codes.
  const int code = e.nativeErrorCode().toInt();
  return (code & 0xFF) == 5 || (code & 0xFF) == 6;
}

bool RecordDb::Fail(const QSqlError& e, std::string& error) {
  std::string text = e.text().toStdString();
  if (!password_.empty()) {
    PgConnection c;
    c.password = password_;
    text = WithoutPassword(text, c);
  }
  error = text.empty() ? "unknown database error" : text;
  return false;
}

bool RecordDb::Exec(const QString& sql, std::string& error) {
  QSqlQuery q(Database());
  if (!q.exec(sql)) return Fail(q.lastError(), error);
  return true;
}

bool RecordDb::OpenLocal(const QString& path, std::string& error, int64_t max_bytes) {
  Close();
  kind_ = Kind::Local;
  password_.clear();
  // Handles to the connection end with OpenLocalSteps, before Close may remove it.
  if (OpenLocalSteps(path, error, max_bytes)) return true;
  Close();
  return false;
}

bool RecordDb::OpenLocalSteps(const QString& path, std::string& error, int64_t max_bytes) {
  QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
  if (!db.isValid()) {
    error = "the SQLite driver of Qt SQL (QSQLITE) is not installed";
    return false;
  }
  // SQLite would wait for ever on a FIFO of that name. The callers name the file.
  if (std::string why; !base::IsRegularOrAbsent(path.toStdString(), why)) {
    error = why.substr(std::min(why.size(), path.toStdString().size() + 2));
    return false;
  }
  db.setDatabaseName(path);
  db.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyMs));
  // Held before SQLite first opens it, so nothing else in the program opens it meanwhile.
  held_ = path.toStdString();
  base::HoldLockedFile(held_);
  if (!db.open()) return Fail(db.lastError(), error);
  open_ = true;
  // Another program's database is left exactly as it is, not even switched to WAL.
  {
    QSqlQuery q(db);
    if (!q.exec("SELECT COUNT(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'") || !q.next()) {
      return Fail(q.lastError(), error);
    }
    const bool used = q.value(0).toInt() > 0;
    q.finish();
    int version = 0;
    bool have_row = false;
    if (used && (!ReadVersion(version, have_row, error) || !have_table_)) {
      if (error.empty()) error = "the file holds another program's tables, not a production record";
      return false;
    }
  }
  if (!EnsureWal(error)) return false;
  // FULL: a row is on disk when its transaction ends, so a power cut loses no finished chip;
  // one sync per batch of rows costs little beside a chip's programming.
  if (!Exec("PRAGMA synchronous=FULL", error)) return false;
  if (max_bytes > 0) {
    QSqlQuery page(db);
    if (!page.exec("PRAGMA page_size") || !page.next()) return Fail(page.lastError(), error);
    const int64_t pages = std::max<int64_t>(1, max_bytes / std::max(1, page.value(0).toInt()));
    if (!Exec(QString("PRAGMA max_page_count=%1").arg(pages), error)) return false;
  }
  return EnsureSchema(error);
}

// WAL: the record window reads while the writer writes. The switch needs the file to itself,
// and SQLite refuses it at once (no busy wait) while another connection reads the new file,
// as when the writer and the claims open it together: asked again until one of them switched.
bool RecordDb::EnsureWal(std::string& error) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMs);
  QSqlQuery q(Database());
  for (;;) {
    if (!q.exec("PRAGMA journal_mode")) return Fail(q.lastError(), error);
    if (q.next() && q.value(0).toString().compare("wal", Qt::CaseInsensitive) == 0) return true;
    q.finish();
    if (q.exec("PRAGMA journal_mode=WAL")) {
      // Checked, because a file that cannot be written stays in its old mode.
      if (q.next() && q.value(0).toString().compare("wal", Qt::CaseInsensitive) == 0) return true;
      error = "cannot switch to write-ahead logging (is the file or its folder read-only?)";
      return false;
    }
    if (!Busy(q.lastError()) || std::chrono::steady_clock::now() >= until) {
      return Fail(q.lastError(), error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool RecordDb::OpenLine(const PgConnection& c, std::string& error) {
  Close();
  kind_ = Kind::Line;
  password_ = c.password;
  if (OpenLineSteps(c, error)) return true;
  Close();
  return false;
}

bool RecordDb::OpenLineSteps(const PgConnection& c, std::string& error) {
  QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name_);
  if (!db.isValid()) {
    error = "the PostgreSQL driver of Qt SQL (QPSQL) is not installed";
    return false;
  }
  db.setHostName(QString::fromStdString(c.host));
  if (!c.port.empty()) db.setPort(QString::fromStdString(c.port).toInt());
  db.setDatabaseName(QString::fromStdString(c.dbname));
  db.setUserName(QString::fromStdString(c.user));
  db.setPassword(QString::fromStdString(c.password));
  QStringList options;
  bool timeout_given = false;
  for (const auto& [key, value] : c.options) {
    QString quoted;
    if (!QuoteOption(value, quoted)) {
      error = "the connection option " + key + " holds a ';', which cannot be passed on";
      return false;
    }
    options << QString::fromStdString(key) + "=" + quoted;
    timeout_given |= key == "connect_timeout";
  }
  // An unreachable server must not hold the writer for libpq's default of forever.
  if (!timeout_given) options << "connect_timeout=3";
  db.setConnectOptions(options.join(';'));
  if (!db.open()) return Fail(db.lastError(), error);
  open_ = true;
  return EnsureSchema(error);
}

bool RecordDb::ReadVersion(int& version, bool& have_row, std::string& error) {
  const bool postgres = kind_ == Kind::Line;
  QSqlQuery q(Database());
  // Looked up rather than created "if not exists", which PostgreSQL answers with a notice
  // that libpq prints on the terminal. Read from the catalog table itself: to_regclass goes
  // through the session's catalog cache, which may still say "none" after another station
  // created the table while this one waited for the schema lock.
  const QString find =
      postgres ? "SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace "
                 "n ON n.oid = c.relnamespace WHERE c.relname = 'nx_schema' AND n.nspname = "
                 "current_schema())"
               : "SELECT COUNT(*) > 0 FROM sqlite_master WHERE type = 'table' AND name = "
                 "'nx_schema'";
  if (!q.exec(find) || !q.next()) return Fail(q.lastError(), error);
  have_table_ = q.value(0).toBool();
  q.finish();
  version = 0;
  have_row = false;
  if (!have_table_) return true;
  if (!q.exec("SELECT version FROM nx_schema")) return Fail(q.lastError(), error);
  have_row = q.next();
  if (have_row) version = q.value(0).toInt();
  return true;
}

bool RecordDb::EnsureSchema(std::string& error) {
  int version = 0;
  bool have_row = false;
  // Most opens find the schema current and only read, which never waits for a writer.
  if (!ReadVersion(version, have_row, error)) return false;
  QStringList uncounted;
  if (version == kSchemaVersion) {
    if (!UncountedOperations(uncounted, error)) return false;
    if (uncounted.isEmpty()) {
      EnsureClaimColumn();
      return true;
    }
  }
  const bool postgres = kind_ == Kind::Line;
  if (!Begin(error)) return false;
  auto rollback = [&](bool) {
    Rollback();
    return false;
  };
  // Stations of a line, or connections of one station, starting together create the
  // schema once: the second finds it made when its turn comes.
  if (postgres && !Exec("SELECT pg_advisory_xact_lock(7310014)", error)) return rollback(false);
  if (!ReadVersion(version, have_row, error)) return rollback(false);
  if (version > kSchemaVersion) {
    error = "the database's schema has version " + std::to_string(version) +
            ", newer than this program's " + std::to_string(kSchemaVersion) +
            "; rows are not written into it";
    return rollback(false);
  }
  if (!have_table_ && !Exec("CREATE TABLE nx_schema (version INTEGER NOT NULL)", error)) {
    return rollback(false);
  }
  if (version < 1) {
    for (const QString& sql : SchemaStep1(postgres)) {
      if (!Exec(sql, error)) return rollback(false);
    }
  }
  if (version < 2) {
    for (const QString& sql : SchemaStep2(postgres)) {
      if (!Exec(sql, error)) return rollback(false);
    }
  }
  if (version < 3) {
    // Each column looked for first, so a database that has some of them already takes the
    // rest.
    for (const char* column : kJobColumns) {
      bool yes = false;
      if (!HasColumn(column, yes, error)) return rollback(false);
      if (!yes &&
          !Exec(QString("ALTER TABLE production_rows ADD COLUMN %1 TEXT").arg(column), error)) {
        return rollback(false);
      }
    }
    bool indexed = false;
    if (!HasIndex("production_rows_job", indexed, error)) return rollback(false);
    if (!indexed &&
        !Exec("CREATE INDEX production_rows_job ON production_rows (job_id, lot, time_utc, id)",
              error)) {
      return rollback(false);
    }
  }
  // A file made when fewer operations counted: its yields take the rows they left out.
  if (!UncountedOperations(uncounted, error)) return rollback(false);
  if (!uncounted.isEmpty() && !CountOperations(uncounted, error)) return rollback(false);
  if (version < kSchemaVersion) {
    const QString set = have_row ? "UPDATE nx_schema SET version = %1"
                                 : "INSERT INTO nx_schema (version) VALUES (%1)";
    if (!Exec(set.arg(kSchemaVersion), error)) return rollback(false);
  }
  if (!Commit(error)) return rollback(false);
  EnsureClaimColumn();
  return true;
}

// Added to the rows without a new schema version, so that stations of a line still running
// an older program go on writing beside this one: they name their columns and leave it NULL.
// A database that cannot take the column (read-only, or a line's user without the right to
// alter the table) is used without it: its rows carry no product, their claims are still
// settled on arrival.
void RecordDb::EnsureClaimColumn() {
  std::string ignored;
  claim_column_ = AddClaimColumn(ignored);
}

bool RecordDb::HasColumn(const char* name, bool& yes, std::string& error) {
  QSqlQuery q(Database());
  q.prepare(kind_ == Kind::Line
                ? "SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
                  "current_schema() AND table_name = 'production_rows' AND column_name = ?"
                : "SELECT COUNT(*) FROM pragma_table_info('production_rows') WHERE name = ?");
  q.addBindValue(QString::fromLatin1(name));
  if (!q.exec() || !q.next()) return Fail(q.lastError(), error);
  yes = q.value(0).toInt() > 0;
  return true;
}

bool RecordDb::HasIndex(const char* name, bool& yes, std::string& error) {
  QSqlQuery q(Database());
  q.prepare(kind_ == Kind::Line
                ? "SELECT COUNT(*) FROM pg_catalog.pg_indexes WHERE schemaname = "
                  "current_schema() AND indexname = ?"
                : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
  q.addBindValue(QString::fromLatin1(name));
  if (!q.exec() || !q.next()) return Fail(q.lastError(), error);
  yes = q.value(0).toInt() > 0;
  return true;
}

bool RecordDb::AddClaimColumn(std::string& error) {
  const bool postgres = kind_ == Kind::Line;
  auto present = [&](bool& yes) { return HasColumn("claim_product", yes, error); };
  bool yes = false;
  if (!present(yes)) return false;
  if (yes) return true;
  if (!Begin(error)) return false;
  if (postgres && !Exec("SELECT pg_advisory_xact_lock(7310014)", error)) {
    Rollback();
    return false;
  }
  if (!present(yes) ||
      (!yes && !Exec("ALTER TABLE production_rows ADD COLUMN claim_product TEXT", error)) ||
      !Commit(error)) {
    Rollback();
    return false;
  }
  return true;
}

bool RecordDb::UncountedOperations(QStringList& names, std::string& error) {
  names.clear();
  QSqlQuery q(Database());
  const QString find =
      kind_ == Kind::Line ? "SELECT prosrc FROM pg_catalog.pg_proc WHERE proname = 'nx_count_yield'"
                          : "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = "
                            "'production_rows_yield'";
  if (!q.exec(find)) return Fail(q.lastError(), error);
  if (!q.next()) return true;  // before the schema is made
  const QString counted = q.value(0).toString();
  for (const QString& name : CountedOperations()) {
    if (!counted.contains("'" + name + "'")) names << "'" + name + "'";
  }
  return true;
}

bool RecordDb::CountOperations(const QStringList& names, std::string& error) {
  if (kind_ == Kind::Line) {
    if (!Exec(CountYieldFunction(), error)) return false;
  } else if (!Exec("DROP TRIGGER production_rows_yield", error) ||
             !Exec(CountYieldTrigger(), error)) {
    return false;
  }
  return Exec(AddToYield("SELECT substr(time_utc, 1, 10), station, chip, SUM(CASE WHEN result = "
                         "'OK' THEN 1 ELSE 0 END), SUM(CASE WHEN result = 'OK' THEN 0 ELSE 1 "
                         "END) FROM production_rows WHERE operation IN (" +
                         names.join(", ") + ") GROUP BY substr(time_utc, 1, 10), station, chip"),
              error);
}

// SQLite takes the write lock at BEGIN IMMEDIATE, where the busy time-out waits for another
// writer; a deferred transaction that read first would meet it with "database is locked" at
// once, since it cannot wait without risking a deadlock.
bool RecordDb::Begin(std::string& error) {
  if (kind_ == Kind::Local) return Exec("BEGIN IMMEDIATE", error);
  QSqlDatabase db = Database();
  return db.transaction() || Fail(db.lastError(), error);
}

bool RecordDb::Commit(std::string& error) {
  if (kind_ == Kind::Local) return Exec("COMMIT", error);
  QSqlDatabase db = Database();
  return db.commit() || Fail(db.lastError(), error);
}

void RecordDb::Rollback() {
  std::string ignored;
  if (kind_ == Kind::Local) {
    Exec("ROLLBACK", ignored);
  } else {
    Database().rollback();
  }
}

bool RecordDb::Insert(const std::vector<StoredRow>& rows, std::string& error) {
  QSqlDatabase db = Database();
  if (!insert_) {
    const int count = claim_column_ ? kRowColumnCount : kRowColumnCount - 1;
    QString marks = "?";
    for (int i = 1; i < count; ++i) marks += ", ?";
    insert_.emplace(db);
    if (!insert_->prepare(QString("INSERT INTO production_rows (%1) VALUES (%2) ON CONFLICT "
                                  "(row_uid) DO NOTHING")
                              .arg(Columns(false), marks))) {
      QSqlError e = insert_->lastError();
      insert_.reset();
      return Fail(e, error);
    }
  }
  if (!settle_) {
    settle_.emplace(db);
    if (!settle_->prepare(QString("UPDATE serial_claims SET state = ? WHERE product = ? AND "
                                  "serial_number = ? AND state = '%1'")
                              .arg(seams::kClaimed))) {
      QSqlError e = settle_->lastError();
      settle_.reset();
      return Fail(e, error);
    }
  }
  constexpr size_t kResult = 9, kSerial = 15, kClaimProduct = kClaimColumn;
  if (!Begin(error)) return false;
  for (const auto& row : rows) {
    int mark = 0;
    for (int i = 0; i < kRowColumnCount; ++i) {
      if (i == kClaimColumn && !claim_column_) continue;
      insert_->bindValue(mark++, row[static_cast<size_t>(i)]);
    }
    bool ok = insert_->exec();
    QSqlError e = insert_->lastError();
    if (ok && !row[kClaimProduct].isNull() && !row[kSerial].isNull()) {
      const bool good = row[kResult].toString() == QStringLiteral("OK");
      settle_->bindValue(0, QString::fromUtf8(good ? seams::kClaimOk : seams::kClaimNg));
      settle_->bindValue(1, row[kClaimProduct]);
      settle_->bindValue(2, row[kSerial]);
      ok = settle_->exec();
      if (!ok) e = settle_->lastError();
      settle_->finish();
    }
    if (!ok) {
      insert_->finish();
      Rollback();
      return Fail(e, error);
    }
  }
  insert_->finish();
  if (!Commit(error)) {
    Rollback();
    return false;
  }
  return true;
}

QString RecordDb::Columns(bool select) const {
  QStringList names = QString::fromLatin1(kRowColumns).split(QStringLiteral(", "));
  if (!claim_column_) {
    if (select) {
      names[kClaimColumn] = QStringLiteral("NULL");
    } else {
      names.removeAt(kClaimColumn);
    }
  }
  return names.join(QStringLiteral(", "));
}

bool RecordDb::TakesWrites(std::string& error) {
  if (!Begin(error)) return false;
  // Pages changed and changed back are written all the same, which is what is tried.
  if (!Exec("INSERT INTO nx_forward (target, last_id) VALUES ('', 0) ON CONFLICT (target) DO "
            "NOTHING",
            error) ||
      !Exec("DELETE FROM nx_forward WHERE target = ''", error) || !Commit(error)) {
    Rollback();
    return false;
  }
  return true;
}

bool RecordDb::RowsAfter(int64_t after_id, int limit,
                         std::vector<std::pair<int64_t, StoredRow>>& out, std::string& error) {
  out.clear();
  QSqlQuery q(Database());
  q.setForwardOnly(true);
  q.prepare(QString("SELECT id, %1 FROM production_rows WHERE id > ? ORDER BY id LIMIT ?")
                .arg(Columns(true)));
  q.addBindValue(static_cast<qlonglong>(after_id));
  q.addBindValue(limit);
  if (!q.exec()) return Fail(q.lastError(), error);
  while (q.next()) {
    StoredRow row;
    row.reserve(kRowColumnCount);
    for (int i = 1; i <= kRowColumnCount; ++i) row.push_back(q.value(i));
    out.emplace_back(q.value(0).toLongLong(), std::move(row));
  }
  return true;
}

bool RecordDb::Forwarded(const std::string& target, int64_t& last_id, std::string& error) {
  QSqlQuery q(Database());
  q.prepare("SELECT last_id FROM nx_forward WHERE target = ?");
  q.addBindValue(QString::fromStdString(target));
  if (!q.exec()) return Fail(q.lastError(), error);
  last_id = q.next() ? q.value(0).toLongLong() : 0;
  return true;
}

bool RecordDb::SetForwarded(const std::string& target, int64_t last_id, std::string& error) {
  QSqlQuery q(Database());
  q.prepare(
      "INSERT INTO nx_forward (target, last_id) VALUES (?, ?) ON CONFLICT (target) DO UPDATE "
      "SET last_id = excluded.last_id");
  q.addBindValue(QString::fromStdString(target));
  q.addBindValue(static_cast<qlonglong>(last_id));
  if (!q.exec()) return Fail(q.lastError(), error);
  return true;
}

bool RecordDb::CountAfter(int64_t after_id, int64_t& count, std::string& error) {
  QSqlQuery q(Database());
  q.prepare("SELECT COUNT(*) FROM production_rows WHERE id > ?");
  q.addBindValue(static_cast<qlonglong>(after_id));
  if (!q.exec() || !q.next()) return Fail(q.lastError(), error);
  count = q.value(0).toLongLong();
  return true;
}

bool RecordDb::DeleteThrough(int64_t last_id, std::string& error) {
  QSqlQuery q(Database());
  q.prepare("DELETE FROM production_rows WHERE id <= ?");
  q.addBindValue(static_cast<qlonglong>(last_id));
  if (!q.exec()) return Fail(q.lastError(), error);
  return true;
}

}  // namespace nx::records
