#include "records/claim_store.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <utility>

#include "records/record_db.h"

namespace nx::records {

namespace {

// The numbers asked for, as rows k(i) with i from 0 to count - 1; both databases take it.
constexpr const char* kRange =
    "WITH RECURSIVE k(i) AS (SELECT CAST(0 AS BIGINT) UNION ALL SELECT i + 1 FROM k WHERE i + 1 "
    "< CAST(? AS BIGINT)) ";
constexpr const char* kNumber = "(CAST(? AS BIGINT) + i * CAST(? AS BIGINT)) % 4294967296";

bool UniqueViolation(const QSqlError& e) {
  const QString code = e.nativeErrorCode();
  // PostgreSQL's unique_violation; SQLite's SQLITE_CONSTRAINT_UNIQUE and SQLITE_CONSTRAINT.
  return code == "23505" || code == "2067" || code == "19" ||
         e.databaseText().contains("UNIQUE constraint failed");
}

seams::ClaimHolder HolderOf(const QSqlQuery& q) {
  seams::ClaimHolder h;
  h.Number = static_cast<uint32_t>(q.value(0).toLongLong());
  h.Station = q.value(1).toString().toStdString();
  h.Channel = q.value(2).toInt();
  h.TimeUtc = q.value(3).toString().toStdString();
  h.State = q.value(4).toString().toStdString();
  return h;
}

void BindRange(QSqlQuery& q, const seams::ClaimRequest& r) {
  q.addBindValue(static_cast<qlonglong>(r.Count));
}

}  // namespace

ClaimStore::ClaimStore(RecordTarget target, int timeout_ms)
    : target_(std::move(target)), timeout_ms_(timeout_ms) {}

ClaimStore::~ClaimStore() = default;

std::string ClaimStore::Where() const {
  return target_.line ? Redacted(*target_.line) : target_.local_path;
}

std::string ClaimStore::Scrubbed(const QString& text) const {
  std::string t = text.toStdString();
  if (target_.line) t = WithoutPassword(t, *target_.line);
  return t.empty() ? "unknown database error" : t;
}

bool ClaimStore::Ready(std::string& error) {
  if (db_ && db_->IsOpen()) return true;
  db_ = std::make_unique<RecordDb>("nxclaims-" + QUuid::createUuid().toString(QUuid::Id128));
  bool open = false;
  if (target_.line) {
    PgConnection c = *target_.line;
    bool timeout_given = false;
    for (const auto& [key, value] : c.options) timeout_given |= key == "options";
    // A claim waits for a lock or a slow server no longer than this, then is refused.
    if (!timeout_given) {
      c.options.emplace_back("options", "-c statement_timeout=" + std::to_string(timeout_ms_) +
                                            " -c lock_timeout=" + std::to_string(timeout_ms_));
    }
    open = db_->OpenLine(c, error);
  } else {
    open = db_->OpenLocal(QString::fromStdString(target_.local_path), error);
  }
  if (!open) db_.reset();
  return open;
}

seams::ClaimAnswer ClaimStore::Claim(const seams::ClaimRequest& r) {
  using R = seams::ClaimAnswer::Result;
  seams::ClaimAnswer a;
  if (r.Count == 0) return a.Outcome = R::Claimed, a;
  if (!Ready(a.Error)) return a;
  // One statement under the unique constraint: every number or none, and a number that
  // another station claimed a moment ago fails here, never between a read and a write.
  QSqlQuery q(db_->Database());
  q.prepare(QString(kRange) +
            "INSERT INTO serial_claims (product, serial_number, station, channel, time_utc, "
            "state) SELECT ?, " +
            kNumber + ", ?, ?, ?, ? FROM k");
  BindRange(q, r);
  q.addBindValue(QString::fromStdString(r.Product));
  q.addBindValue(static_cast<qlonglong>(r.First));
  q.addBindValue(static_cast<qlonglong>(r.Step));
  q.addBindValue(QString::fromStdString(r.Station));
  q.addBindValue(r.Channel);
  q.addBindValue(QString::fromStdString(r.TimeUtc));
  q.addBindValue(QString::fromUtf8(r.State.c_str()));
  if (q.exec()) {
    a.Outcome = R::Claimed;
    return a;
  }
  const QSqlError e = q.lastError();
  q.finish();
  if (!UniqueViolation(e)) {
    a.Error = Scrubbed(e.text());
    db_.reset();  // opened afresh for the next claim
    return a;
  }
  a.Outcome = R::Taken;
  a.Taken.Number = r.First;
  // Only to tell the operator where the number went; the refusal itself came from the insert.
  QSqlQuery who(db_->Database());
  who.prepare(QString(kRange) +
              "SELECT serial_number, station, channel, time_utc, state FROM serial_claims WHERE "
              "product = ? AND serial_number IN (SELECT " +
              kNumber + " FROM k) ORDER BY serial_number LIMIT 1");
  BindRange(who, r);
  who.addBindValue(QString::fromStdString(r.Product));
  who.addBindValue(static_cast<qlonglong>(r.First));
  who.addBindValue(static_cast<qlonglong>(r.Step));
  if (who.exec() && who.next()) a.Taken = HolderOf(who);
  return a;
}

bool ClaimStore::Settle(const std::string& product, uint32_t number, const char* state,
                        std::string& error) {
  if (!Ready(error)) return false;
  QSqlQuery q(db_->Database());
  // Only a claim still open: a number handed to a unit, or already settled, keeps its state.
  q.prepare(
      "UPDATE serial_claims SET state = ? WHERE product = ? AND serial_number = ? AND state = ?");
  q.addBindValue(QString::fromUtf8(state));
  q.addBindValue(QString::fromStdString(product));
  q.addBindValue(static_cast<qlonglong>(number));
  q.addBindValue(QString::fromUtf8(seams::kClaimed));
  if (q.exec()) return true;
  error = Scrubbed(q.lastError().text());
  db_.reset();
  return false;
}

seams::HighestAnswer ClaimStore::Highest(const std::string& product) {
  seams::HighestAnswer a;
  if (!Ready(a.Error)) return a;
  QSqlQuery q(db_->Database());
  q.prepare(
      "SELECT serial_number, station, channel, time_utc, state FROM serial_claims WHERE product "
      "= ? ORDER BY serial_number DESC LIMIT 1");
  q.addBindValue(QString::fromStdString(product));
  if (!q.exec()) {
    a.Error = Scrubbed(q.lastError().text());
    db_.reset();
    return a;
  }
  a.Ok = true;
  if (q.next()) a.Highest = HolderOf(q);
  return a;
}

}  // namespace nx::records
