/*
 * Turns a RecordFilter into SQL over production_rows and yield_daily, and the answers into table
 * cells, yield lines and CSV. WhereOf builds the condition and the bound values that counting,
 * paging, row walks and the row-based yields share. Column numbers index kColumnSql, the select
 * list and the fetched rows alike, so one order holds from query to cell. Rows come either as
 * QVariants (CellRow) or as StoredCells, read straight from SQLite where possible; each kind has
 * its own formatting functions, which must agree on the text. A failed query returns false with
 * the error text set, while ExportCsv returns -1.
 */
#include "records/record_query.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "base/number_text.h"
#include "records/record_db.h"
#include "session/production_record.h"

namespace nx::records {

namespace {

// Indexed by column number, as are kTitles and each fetched row; an entry moved here alone would
// put values under the wrong heading. The order differs from kRowColumns, and claim_product is not
// among them.
constexpr const char* kColumnSql[kColumnCount] = {
    "time_utc", "station",    "channel",       "port",        "programmer",  "chip",
    "family",   "operation",  "result",        "result_code", "message",     "data_source",
    "data_sum", "data_check", "serial_number", "bytes",       "duration_ms", "offline",
    "job_id",   "lot",        "operator",      "row_uid"};

QString SelectList() {
  QStringList names;
  for (const char* c : kColumnSql) names << c;
  return names.join(", ");
}

// The hex digits a column is shown with; 0 for a column shown otherwise.
int HexDigits(int column) {
  switch (column) {
    case kColCode:
      return 2;
    case kColSum:
    case kColCheck:
      return 4;
    default:
      return 0;
  }
}

void AppendHex(std::string& out, int64_t v, int digits) {
  if (v < 0) {
    out += QStringLiteral("0x%1").arg(v, digits, 16, QLatin1Char('0')).toStdString();
    return;
  }
  char text[24];
  const int n =
      std::snprintf(text, sizeof text, "0x%0*llx", digits, static_cast<unsigned long long>(v));
  out.append(text, static_cast<size_t>(n));
}

QString Hex(const QVariant& v, int digits) {
  std::string text;
  AppendHex(text, v.toLongLong(), digits);
  return QString::fromStdString(text);
}

void AppendDecimal(std::string& out, int64_t v) {
  // The longest int64_t, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room. It writes no terminator, hence the append up to its end pointer.
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  out.append(text, end);
}

bool Failed(const QSqlQuery& q, QString& error) {
  error = q.lastError().text();
  return false;
}

// Placeholders are filled by position: the values must be in the order of the question marks, and
// anything bound after this call must stand later in the SQL.
void Bind(QSqlQuery& q, const QVariantList& values) {
  for (const auto& v : values) q.addBindValue(v);
}

}  // namespace

const char* ColumnSql(int column) {
  // A number outside the table falls back to the time column. Only names from kColumnSql come
  // back, so FetchRows can put the result into its SQL text.
  return column >= 0 && column < kColumnCount ? kColumnSql[column] : kColumnSql[kColTime];
}

QString ColumnTitle(int column) {
  static const char* const kTitles[kColumnCount] = {
      QT_TRANSLATE_NOOP("records", "时间"),      QT_TRANSLATE_NOOP("records", "工位"),
      QT_TRANSLATE_NOOP("records", "通道"),      QT_TRANSLATE_NOOP("records", "端口"),
      QT_TRANSLATE_NOOP("records", "编程器"),    QT_TRANSLATE_NOOP("records", "芯片"),
      QT_TRANSLATE_NOOP("records", "系列"),      QT_TRANSLATE_NOOP("records", "操作"),
      QT_TRANSLATE_NOOP("records", "结果"),      QT_TRANSLATE_NOOP("records", "代码"),
      QT_TRANSLATE_NOOP("records", "信息"),      QT_TRANSLATE_NOOP("records", "数据来源"),
      QT_TRANSLATE_NOOP("records", "校验和"),    QT_TRANSLATE_NOOP("records", "CRC"),
      QT_TRANSLATE_NOOP("records", "序列号"),    QT_TRANSLATE_NOOP("records", "字节"),
      QT_TRANSLATE_NOOP("records", "用时 (ms)"), QT_TRANSLATE_NOOP("records", "离线"),
      QT_TRANSLATE_NOOP("records", "作业"),      QT_TRANSLATE_NOOP("records", "批号"),
      QT_TRANSLATE_NOOP("records", "操作员"),    QT_TRANSLATE_NOOP("records", "记录号"),
  };
  return column >= 0 && column < kColumnCount
             ? QCoreApplication::translate("records", kTitles[column])
             : QString();
}

QString FormatCell(int column, const QVariant& value, CellUse use) {
  // A null is empty text in every column, so an unset offline flag or a missing serial number does
  // not show as 0. The hex columns are handled before the switch because they read the same on
  // screen and in a file.
  if (value.isNull()) return {};
  if (const int digits = HexDigits(column)) return Hex(value, digits);
  switch (column) {
    case kColSerial:
      // Read as the serial-number box shows it; a file keeps the number for spreadsheets.
      if (use == CellUse::Csv) return value.toString();
      return QString::fromStdString(
          base::SerialNumberText(static_cast<uint32_t>(value.toLongLong())));
    case kColTime:
      return use == CellUse::Display ? LocalTime(value.toString()) : value.toString();
    case kColOffline:
      if (use == CellUse::Csv) return value.toString();
      return value.toInt() != 0 ? QCoreApplication::translate("records", "离线") : QString();
    default:
      return value.toString();
  }
}

QVariant StoredCell::ToVariant() const {
  switch (kind) {
    case Integer:
      return QVariant(static_cast<qlonglong>(integer));
    case Real:
      return QVariant(real);
    case Text:
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    case Null:
      break;
  }
  return {};
}

// Gives the same text as FormatCell without building a QVariant and a QString for the common
// cells, so a change to one must be made in the other. FormatCell remains the fallback, for
// instance for a time shown on screen, a real number, or text stored in a hex column.
void AppendCell(std::string& out, int column, const StoredCell& cell, CellUse use) {
  if (cell.kind == StoredCell::Null) return;
  // Integers and texts as they come; anything else as FormatCell makes it.
  const bool as_stored = cell.kind == StoredCell::Integer || cell.kind == StoredCell::Text;
  if (const int digits = HexDigits(column); digits && cell.kind == StoredCell::Integer) {
    AppendHex(out, cell.integer, digits);
    return;
  }
  const bool shown_as_stored =
      !HexDigits(column) && (use == CellUse::Csv ||
                             (column != kColSerial && column != kColTime && column != kColOffline));
  if (as_stored && shown_as_stored) {
    if (cell.kind == StoredCell::Integer) {
      AppendDecimal(out, cell.integer);
    } else {
      out += cell.text;
    }
    return;
  }
  if (column == kColSerial && use == CellUse::Display && cell.kind == StoredCell::Integer) {
    out += base::SerialNumberText(static_cast<uint32_t>(cell.integer));
    return;
  }
  out += FormatCell(column, cell.ToVariant(), use).toStdString();
}

namespace {

// The word a result shows for a blank check that found data.
bool FoundNotBlank(std::string_view operation, bool has_code, int64_t code) {
  return operation == seams::OperationName(seams::Operation::BlankCheck) && has_code &&
         code == seams::kNotBlankCode;
}

}  // namespace

// Only the displayed result is replaced; other uses keep the stored one, which is also what the
// result filter compares. AppendRowCell must replace it under the same condition.
QString FormatRowCell(const CellRow& row, int column, CellUse use) {
  if (column == kColResult && use == CellUse::Display &&
      FoundNotBlank(row[kColOperation].toString().toStdString(), !row[kColCode].isNull(),
                    row[kColCode].toLongLong())) {
    return QString::fromUtf8(static_cast<const char*>(session::kNotBlankResult));
  }
  return FormatCell(column, row[column], use);
}

void AppendRowCell(std::string& out, const StoredCells& row, int column, CellUse use) {
  const StoredCell& code = row[kColCode];
  if (column == kColResult && use == CellUse::Display &&
      FoundNotBlank(row[kColOperation].text, code.kind == StoredCell::Integer, code.integer)) {
    out += static_cast<const char*>(session::kNotBlankResult);
    return;
  }
  AppendCell(out, column, row[static_cast<size_t>(column)], use);
}

bool ValidSince(const QString& text) {
  static const QRegularExpression re(
      "^\\d{4}-\\d{2}-\\d{2}(T\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?Z?)?$");
  if (!re.match(text).hasMatch()) return false;
  return QDate::fromString(text.left(10), Qt::ISODate).isValid();
}

// Each term adds its question marks and its values together, since they are bound by position.
// Empty strings, channel 0 and a serial range lacking either end add nothing. With no terms the
// sql stays empty; otherwise it starts with a space and WHERE, ready to follow the table name.
Where WhereOf(const RecordFilter& f) {
  QStringList terms;
  Where w;
  if (!f.from_day.isEmpty()) {
    const QDate from = QDate::fromString(f.from_day, Qt::ISODate);
    terms << "time_utc >= ?";
    // Times are compared as text, so the local day is turned into the ISO text of its start in
    // UTC: at UTC+8, 2024-05-02 becomes 2024-05-01T16:00:00.000Z. Text that is no date is bound as
    // it is.
    w.values << (from.isValid() ? LocalDayStartUtc(from) : f.from_day);
  }
  if (!f.to_day.isEmpty()) {
    // Before the next day starts: the whole of the last day, whatever its times.
    const QDate next = QDate::fromString(f.to_day, Qt::ISODate).addDays(1);
    terms << "time_utc < ?";
    w.values << (next.isValid() ? LocalDayStartUtc(next) : f.to_day);
  }
  if (!f.since.isEmpty()) {
    QString since = f.since;
    // Without its Z the text sorts before the times it begins: 2024-05-01T10:00 is less than
    // 2024-05-01T10:00:05.000Z. With it, 2024-05-01T10:00Z would be greater, as Z sorts after the
    // colon, and that minute's rows would be lost.
    if (since.endsWith('Z')) since.chop(1);
    terms << "time_utc >= ?";
    w.values << since;
  }
  if (!f.chip.isEmpty()) {
    terms << "chip = ?";
    w.values << f.chip;
  }
  if (!f.result.isEmpty()) {
    terms << "result = ?";
    w.values << f.result;
  }
  if (!f.station.isEmpty()) {
    terms << "station = ?";
    w.values << f.station;
  }
  if (f.serial_from && f.serial_to) {
    terms << "serial_number BETWEEN ? AND ?";
    w.values << *f.serial_from << *f.serial_to;
  }
  if (!f.operation.isEmpty()) {
    terms << "operation = ?";
    w.values << f.operation;
  }
  if (f.channel != 0) {
    terms << "channel = ?";
    w.values << f.channel;
  }
  if (!f.job.isEmpty()) {
    terms << "job_id = ?";
    w.values << f.job;
  }
  if (!f.lot.isEmpty()) {
    terms << "lot = ?";
    w.values << f.lot;
  }
  if (!terms.isEmpty()) w.sql = " WHERE " + terms.join(" AND ");
  return w;
}

bool CountRows(const QSqlDatabase& db, const RecordFilter& f, int64_t& count, QString& error) {
  const Where w = WhereOf(f);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare("SELECT COUNT(*) FROM production_rows" + w.sql)) return Failed(q, error);
  Bind(q, w.values);
  if (!q.exec() || !q.next()) return Failed(q, error);
  count = q.value(0).toLongLong();
  return true;
}

bool FetchRows(const QSqlDatabase& db, const RecordFilter& f, int sort_column, bool descending,
               int64_t offset, int limit, QVector<CellRow>& out, QString& error) {
  out.clear();
  const Where w = WhereOf(f);
  const char* dir = descending ? " DESC" : " ASC";
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // The id breaks ties in the sort column, in the same direction. Without it, rows with equal
  // values could change places between two queries and show up on two pages or on none.
  const QString sql = QStringLiteral(
                          "SELECT %1 FROM production_rows%2 ORDER BY %3%4, id%4 "
                          "LIMIT ? OFFSET ?")
                          .arg(SelectList(), w.sql, ColumnSql(sort_column), dir);
  if (!q.prepare(sql)) return Failed(q, error);
  Bind(q, w.values);
  q.addBindValue(limit);
  q.addBindValue(static_cast<qlonglong>(offset));
  if (!q.exec()) return Failed(q, error);
  while (q.next()) {
    CellRow row(kColumnCount);
    for (int i = 0; i < kColumnCount; ++i) row[i] = q.value(i);
    out.push_back(std::move(row));
  }
  return true;
}

namespace {

QString EachRowSql(const Where& w, bool newest_first) {
  const char* dir = newest_first ? " DESC" : "";
  return QStringLiteral("SELECT %1 FROM production_rows%2 ORDER BY time_utc%3, id%3")
      .arg(SelectList(), w.sql, dir);
}

// Qt hands out the driver's handle as a QVariant wrapping a sqlite3*, so the type name is checked
// before the cast. Null sends EachStoredRow down its QVariant route, as for the PostgreSQL
// database. The handle still belongs to the Qt connection and must not be closed by users of this
// function.
sqlite3* SqliteHandle(const QSqlDatabase& db) {
  if (db.driverName() != QLatin1String("QSQLITE") || !db.driver()) return nullptr;
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

bool SqliteFailed(sqlite3* handle, QString& error) {
  error = QString::fromUtf8(sqlite3_errmsg(handle));
  return false;
}

bool EachSqliteRow(sqlite3* handle, const QString& sql, const QVariantList& values,
                   const std::function<bool(const StoredCells&)>& take, QString& error) {
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &raw, nullptr) !=
      SQLITE_OK) {
    return SqliteFailed(handle, error);
  }
  // Owns the statement from here on, so the early returns finalize it too. After a failed
  // preparation there is nothing to free, as SQLite sets raw to null.
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
  int at = 0;
  for (const QVariant& v : values) {
    ++at;
    int bound = SQLITE_OK;
    switch (v.metaType().id()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
        bound = sqlite3_bind_int64(raw, at, v.toLongLong());
        break;
      default:
        if (v.isNull()) {
          bound = sqlite3_bind_null(raw, at);
        } else {
          const QByteArray value = v.toString().toUtf8();
          // The value dies at the end of this block while the statement is stepped later, so
          // SQLITE_TRANSIENT makes SQLite take its own copy.
          bound = sqlite3_bind_text(raw, at, value.constData(), static_cast<int>(value.size()),
                                    SQLITE_TRANSIENT);
        }
    }
    if (bound != SQLITE_OK) return SqliteFailed(handle, error);
  }
  // One set of cells serves every row, and SQLite's text pointers last only until the next step,
  // so take must copy whatever it keeps.
  StoredCells cells;
  int step = SQLITE_OK;
  while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
    for (int c = 0; c < kColumnCount; ++c) {
      StoredCell& cell = cells[static_cast<size_t>(c)];
      switch (sqlite3_column_type(raw, c)) {
        case SQLITE_NULL:
          cell.kind = StoredCell::Null;
          break;
        case SQLITE_INTEGER:
          cell.kind = StoredCell::Integer;
          cell.integer = sqlite3_column_int64(raw, c);
          break;
        case SQLITE_FLOAT:
          cell.kind = StoredCell::Real;
          cell.real = sqlite3_column_double(raw, c);
          break;
        default: {
          // The text is asked for before its length, since sqlite3_column_text may convert the
          // value to UTF-8 and sqlite3_column_bytes then gives the converted size. Blobs come
          // through here as well. A null pointer becomes empty text.
          const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
          cell.kind = StoredCell::Text;
          cell.text = {bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(raw, c))};
        }
      }
    }
    // A refusal by take ends the walk as a success; the caller must know for itself that it
    // stopped early, as ExportCsv does with its written flag.
    if (!take(cells)) return true;
  }
  return step == SQLITE_DONE || SqliteFailed(handle, error);
}

}  // namespace

bool EachStoredRow(const QSqlDatabase& db, const RecordFilter& f, bool newest_first,
                   const std::function<bool(const StoredCells&)>& take, QString& error) {
  if (sqlite3* handle = SqliteHandle(db)) {
    const Where w = WhereOf(f);
    return EachSqliteRow(handle, EachRowSql(w, newest_first), w.values, take, error);
  }
  StoredCells cells;
  std::array<QByteArray, kColumnCount> texts;
  return EachRow(
      db, f, newest_first,
      [&](const CellRow& row) {
        for (int c = 0; c < kColumnCount; ++c) {
          const QVariant& v = row[c];
          StoredCell& cell = cells[static_cast<size_t>(c)];
          if (v.isNull()) {
            cell.kind = StoredCell::Null;
          } else if (v.metaType().id() == QMetaType::LongLong ||
                     v.metaType().id() == QMetaType::Int) {
            cell.kind = StoredCell::Integer;
            cell.integer = v.toLongLong();
          } else if (v.metaType().id() == QMetaType::Double) {
            cell.kind = StoredCell::Real;
            cell.real = v.toDouble();
          } else {
            texts[static_cast<size_t>(c)] = v.toString().toUtf8();
            cell.kind = StoredCell::Text;
            cell.text = {texts[static_cast<size_t>(c)].constData(),
                         static_cast<size_t>(texts[static_cast<size_t>(c)].size())};
          }
        }
        return take(cells);
      },
      error);
}

bool EachRow(const QSqlDatabase& db, const RecordFilter& f, bool newest_first,
             const std::function<bool(const CellRow&)>& take, QString& error) {
  const Where w = WhereOf(f);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(EachRowSql(w, newest_first))) return Failed(q, error);
  Bind(q, w.values);
  if (!q.exec()) return Failed(q, error);
  CellRow row(kColumnCount);
  while (q.next()) {
    for (int i = 0; i < kColumnCount; ++i) row[i] = q.value(i);
    if (!take(row)) return true;
  }
  // next() returns false at the end of the rows and on a failure alike; the last error tells them
  // apart.
  if (q.lastError().isValid()) return Failed(q, error);
  return true;
}

namespace {

// The daily table holds UTC days of every operation, channel, serial number, job and lot: it
// answers
// the yield per chip at once while no filter needs the rows themselves.
bool DailyTableServes(const RecordFilter& f) {
  // The result is not tested because yields ignore that filter: the daily query does not apply it
  // and YieldsFromRows clears it. Left in, a filter for OK would leave ng at 0 on each line. Chip
  // and station are columns of yield_daily, so those filters may be set.
  return f.from_day.isEmpty() && f.to_day.isEmpty() && f.operation.isEmpty() && f.channel == 0 &&
         !f.serial_from && !f.serial_to && f.job.isEmpty() && f.lot.isEmpty();
}

bool YieldsFromDailyTable(const QSqlDatabase& db, const RecordFilter& f, QVector<YieldLine>& out,
                          QString& error) {
  QStringList terms;
  QVariantList values;
  if (!f.since.isEmpty()) {
    terms << "day >= ?";
    values << f.since.left(10);
  }
  if (!f.chip.isEmpty()) {
    terms << "chip = ?";
    values << f.chip;
  }
  if (!f.station.isEmpty()) {
    terms << "station = ?";
    values << f.station;
  }
  QString sql = QStringLiteral("SELECT chip, SUM(ok), SUM(ng) FROM yield_daily");
  if (!terms.isEmpty()) sql += " WHERE " + terms.join(" AND ");
  sql += QStringLiteral(" GROUP BY chip ORDER BY chip");
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) return Failed(q, error);
  Bind(q, values);
  if (!q.exec()) return Failed(q, error);
  while (q.next())
    out.push_back({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong()});
  return true;
}

// From the rows: per chip, or per UTC hour (per minute where the station's offset is not
// whole hours) gathered into local days here, since a UTC day is not a local one.
bool YieldsFromRows(const QSqlDatabase& db, const RecordFilter& f, YieldBy by,
                    QVector<YieldLine>& out, QString& error) {
  RecordFilter counted = f;
  counted.result.clear();
  // Unbounded, the days would cost a pass over every row each time the window opens: they
  // end with the newest row's day, found through the time index.
  if (by == YieldBy::Day && counted.from_day.isEmpty() && counted.since.isEmpty()) {
    const Where all = WhereOf(counted);
    QSqlQuery newest(db);
    newest.setForwardOnly(true);
    if (!newest.prepare("SELECT MAX(time_utc) FROM production_rows" + all.sql)) {
      return Failed(newest, error);
    }
    Bind(newest, all.values);
    if (!newest.exec() || !newest.next()) return Failed(newest, error);
    if (newest.value(0).isNull()) return true;
    const QDate last =
        QDate::fromString(LocalTime(newest.value(0).toString()).left(10), Qt::ISODate);
    // The newest day itself counts, hence the 1: with 30 days shown, say, and a newest day of
    // 2024-05-31, the range starts at 2024-05-02.
    counted.from_day = last.addDays(1 - kYieldDaysShown).toString(Qt::ISODate);
  }
  const Where w = WhereOf(counted);
  // A group must not straddle a local midnight. At UTC+8 an hour such as 2024-05-01T15, 13
  // characters, lies within one local day. At UTC+5:30 local midnight falls at 18:30 UTC, inside
  // an hour, so the key keeps 16 characters, down to the minute.
  const bool whole_hours = QDateTime::currentDateTime().offsetFromUtc() % 3600 == 0;
  const QString key = by == YieldBy::Chip
                          ? QStringLiteral("chip")
                          : QStringLiteral("substr(time_utc, 1, %1)").arg(whole_hours ? 13 : 16);
  // Each row goes into just one of the two sums: OK into the first, anything else, NULL included,
  // into the second. The condition on operations is joined with WHERE or AND, depending on whether
  // the filter already opened the clause.
  const QString sql =
      QStringLiteral(
          "SELECT %1, SUM(CASE WHEN result = 'OK' THEN 1 ELSE 0 END), SUM(CASE WHEN result = "
          "'OK' THEN 0 ELSE 1 END) FROM production_rows%2 %3 operation IN %4 GROUP BY %1")
          .arg(key, w.sql, w.sql.isEmpty() ? "WHERE" : "AND", YieldOperations());
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) return Failed(q, error);
  Bind(q, w.values);
  if (!q.exec()) return Failed(q, error);
  QMap<QString, YieldLine> lines;
  const QString tail = whole_hours ? QStringLiteral(":00:00Z") : QStringLiteral(":00Z");
  while (q.next()) {
    QString k = q.value(0).toString();
    // The tail completes the cut key to a full time: 2024-05-01T16 becomes 2024-05-01T16:00:00Z,
    // which at UTC+8 belongs to 2024-05-02. Several groups can so share one day, which is why the
    // sums below add up instead of being assigned.
    if (by == YieldBy::Day) k = LocalTime(k + tail).left(10);
    YieldLine& line = lines[k];
    line.key = k;
    line.ok += q.value(1).toLongLong();
    line.ng += q.value(2).toLongLong();
  }
  for (const YieldLine& line : lines) out.push_back(line);
  // QMap walks its keys in ascending order, so the days are turned round to put the newest first.
  // This reverses all of out and relies on Yields having emptied it.
  if (by == YieldBy::Day) std::reverse(out.begin(), out.end());
  return true;
}

}  // namespace

bool Yields(const QSqlDatabase& db, const RecordFilter& f, YieldBy by, QVector<YieldLine>& out,
            QString& error) {
  out.clear();
  if (by == YieldBy::Chip && DailyTableServes(f)) return YieldsFromDailyTable(db, f, out, error);
  return YieldsFromRows(db, f, by, out, error);
}

QString LocalTime(const QString& utc) {
  QDateTime t = QDateTime::fromString(utc, Qt::ISODateWithMs);
  if (!t.isValid()) t = QDateTime::fromString(utc, Qt::ISODate);
  if (!t.isValid()) return utc;
  // Stored times are UTC, with or without their Z.
  t = QDateTime(t.date(), t.time(), Qt::UTC);
  return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Uses the offset the local zone has on that day, not today's, so days in summer and in winter
// time each get their own UTC start.
QString LocalDayStartUtc(const QDate& day) {
  return QDateTime(day, QTime(0, 0)).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

bool DistinctValues(const QSqlDatabase& db, const char* column, QStringList& out, QString& error) {
  out.clear();
  // The yield table is small; stations without a yield row are found by the filter alone.
  const QString name = QString::fromLatin1(column) == "station" ? "station" : "chip";
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT DISTINCT %1 FROM yield_daily ORDER BY %1").arg(name))) {
    return Failed(q, error);
  }
  while (q.next()) out << q.value(0).toString();
  return true;
}

namespace {

// The code point that starts at `p` (a replacement for a broken sequence).
char32_t CodePointAt(std::string_view t, size_t p) {
  const auto lead = static_cast<unsigned char>(t[p]);
  if (lead < 0x80) return lead;
  // The lead byte tells how many bytes follow: 1 from 0xC0, 2 from 0xE0, 3 from 0xF0. A stray
  // continuation byte, or a sequence cut off by the end of the text, gives U+FFFD, which is not a
  // space.
  const size_t more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (more == 0 || p + more >= t.size()) return 0xFFFD;
  // The mask keeps the lead byte's own bits. For E3 80 80, more is 2 and the mask 0x0F, so the
  // lead gives 3 and the two following bytes bring it to 0x3000, the ideographic space.
  char32_t cp = lead & (0x3F >> more);
  for (size_t i = 1; i <= more; ++i) cp = (cp << 6) | (static_cast<unsigned char>(t[p + i]) & 0x3F);
  return cp;
}

bool SpaceAt(std::string_view t, size_t p) {
  return QChar::isSpace(CodePointAt(t, p));
}

}  // namespace

QString CsvField(const QString& text) {
  std::string field;
  AppendCsvField(field, text.toStdString());
  return QString::fromStdString(field);
}

// Text that begins with =, +, -, @, a tab or a carriage return gets an apostrophe, so that a
// spreadsheet does not take it for a formula. Commas, quotes, line breaks and a space at either
// end call for quotation marks, inside which each quote is doubled: =A1,"x" is written as
// "'=A1,""x""".
void AppendCsvField(std::string& out, std::string_view t) {
  const bool formula = !t.empty() && std::string_view("=+-@\t\r").find(t.front()) != t.npos;
  size_t last = t.size();
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the last character, so
  // that SpaceAt can recognise a multi-byte space as well. Empty text leaves last at 0.
  while (last > 0 && (static_cast<unsigned char>(t[--last]) & 0xC0) == 0x80) {
  }
  // A formula's apostrophe comes first, so only the end can then be a space.
  const bool quote = t.find_first_of(",\"\n\r") != t.npos ||
                     (!t.empty() && ((!formula && SpaceAt(t, 0)) || SpaceAt(t, last)));
  if (quote) out += '"';
  if (formula) out += '\'';
  if (!quote) {
    out += t;
    return;
  }
  for (char c : t) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

int64_t ExportCsv(const QSqlDatabase& db, const RecordFilter& f, QIODevice& out, QString& error) {
  // The byte order mark lets spreadsheets recognise UTF-8. The header takes the database's column
  // names, not the translated titles, so it is the same in every display language.
  std::string chunk = "\xEF\xBB\xBF";
  for (int c = 0; c < kColumnCount; ++c) {
    if (c > 0) chunk += ',';
    chunk += kColumnSql[c];
  }
  chunk += "\r\n";
  int64_t rows = 0;
  bool written = true;
  auto write = [&] {
    // A short write counts as a failure too. The row callback returns this flag, so a failed write
    // also ends the reading.
    written = out.write(chunk.data(), static_cast<qint64>(chunk.size())) ==
              static_cast<qint64>(chunk.size());
    chunk.clear();
  };
  std::string cell;
  const bool read = EachStoredRow(
      db, f, true,
      [&](const StoredCells& row) {
        for (int c = 0; c < kColumnCount; ++c) {
          if (c > 0) chunk += ',';
          // Numbers stay numbers; only texts can look like formulas.
          const bool number = c == kColChannel || c == kColFamily || c == kColSerial ||
                              c == kColBytes || c == kColDuration || c == kColOffline;
          if (number) {
            AppendCell(chunk, c, row[static_cast<size_t>(c)], CellUse::Csv);
          } else {
            cell.clear();
            AppendCell(cell, c, row[static_cast<size_t>(c)], CellUse::Csv);
            AppendCsvField(chunk, cell);
          }
        }
        chunk += "\r\n";
        ++rows;
        // Chunks go out once they pass 64 KiB, so the text held in memory does not grow with the
        // number of rows.
        if (chunk.size() > (1 << 16)) write();
        return written;
      },
      error);
  // The remainder is written only if the rows were read to the end. After a failure the chunks
  // already written stay in the device, and the caller learns of it by the -1.
  if (written && read) write();
  if (!written) {
    error = out.errorString();
    return -1;
  }
  return read ? rows : -1;
}

bool ParseSerialFilter(const QString& text, RecordFilter& f, QString& error) {
  const QString t = text.trimmed();
  // Cleared before parsing, so empty text removes the serial filter and a refused text leaves none
  // behind.
  f.serial_from.reset();
  f.serial_to.reset();
  if (t.isEmpty()) return true;
  // The range's dash comes after the first number's first digit: "0x10-0x20", "16-32".
  const qsizetype dash = t.indexOf('-', 1);
  // A single number is a range of one: 256 gives 256 to 256, while 0x100-0x1FF gives 256 to 511,
  // both ends included by the BETWEEN in WhereOf.
  const QString first = dash < 0 ? t : t.left(dash).trimmed();
  const QString last = dash < 0 ? t : t.mid(dash + 1).trimmed();
  const auto a = base::ParseNumberField(first.toStdString(), base::NumberField::Unsigned32);
  const auto b = base::ParseNumberField(last.toStdString(), base::NumberField::Unsigned32);
  if (!a || !b) {
    error = QString("'%1' is not a serial number (0x100, 256) or a range of them (0x100-0x1FF)")
                .arg(!a ? first : last);
    return false;
  }
  if (*b < *a) {
    error = QString("the range %1 ends below its start").arg(t);
    return false;
  }
  f.serial_from = static_cast<qint64>(*a);
  f.serial_to = static_cast<qint64>(*b);
  return true;
}

}  // namespace nx::records
