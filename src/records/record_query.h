// Reading production rows: a filter turned into bound values, counts, pages, every row in
// time order, yields and CSV export.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QDate;
class QIODevice;

namespace nx::records {

struct RecordFilter {
  // Days of the station's local time; rows are stored and compared in UTC.
  QString from_day;  // YYYY-MM-DD, inclusive; empty: no bound
  QString to_day;    // YYYY-MM-DD, inclusive
  QString since;     // YYYY-MM-DD or a UTC time in the rows' own form; rows at or after it
  QString chip;      // a chip caption exactly; empty: every chip
  QString result;    // "OK", "NG" or empty
  QString station;
  // Serial numbers from .. to, inclusive; none: every row.
  std::optional<qint64> serial_from;
  std::optional<qint64> serial_to;
  QString operation;  // a row's operation name ("auto", "erase" ...); empty: every one
  int channel = 0;    // 1 or 2; 0: both
  QString job;        // a job's identity exactly; empty: every row
  QString lot;        // a lot exactly
};

// "0x100", "256" or a range "0x100-0x1FF" into the filter's serial bounds; false with
// `error` naming what is wrong.
bool ParseSerialFilter(const QString& text, RecordFilter& f, QString& error);

// The columns a reader sees, in order (the stored row without its uid, then the uid).
enum Column {
  kColTime,
  kColStation,
  kColChannel,
  kColPort,
  kColProgrammer,
  kColChip,
  kColFamily,
  kColOperation,
  kColResult,
  kColCode,
  kColMessage,
  kColSource,
  kColSum,
  kColCheck,
  kColSerial,
  kColBytes,
  kColDuration,
  kColOffline,
  kColJob,
  kColLot,
  kColOperator,
  kColUid,
  kColumnCount
};
// SQL name of a column: the only way a column reaches a query's text.
const char* ColumnSql(int column);
QString ColumnTitle(int column);
enum class CellUse { Display, Csv };
QString FormatCell(int column, const QVariant& value, CellUse use);

// The WHERE clause (empty or " WHERE ...") and its values.
struct Where {
  QString sql;
  QVariantList values;
};
Where WhereOf(const RecordFilter& f);
// True for YYYY-MM-DD and for YYYY-MM-DDTHH:MM[:SS[.mmm]][Z].
bool ValidSince(const QString& text);

using CellRow = QVector<QVariant>;  // kColumnCount values

// One stored value as the database holds it, for reading many rows without a QVariant
// and a UTF-16 copy per cell. Texts are UTF-8 and live until the next row.
struct StoredCell {
  enum Kind : uint8_t { Null, Integer, Real, Text } kind = Null;
  int64_t integer = 0;
  double real = 0;
  std::string_view text;
  QVariant ToVariant() const;
};
using StoredCells = std::array<StoredCell, kColumnCount>;
// Appends what FormatCell gives for the cell, as UTF-8.
void AppendCell(std::string& out, int column, const StoredCell& cell, CellUse use);

// A cell as a person reads it where the rest of the row tells more: a blank check that
// found data shows that, not its stored NG. Csv cells are FormatCell's.
QString FormatRowCell(const CellRow& row, int column, CellUse use);
void AppendRowCell(std::string& out, const StoredCells& row, int column, CellUse use);

bool CountRows(const QSqlDatabase& db, const RecordFilter& f, int64_t& count, QString& error);
// A page in the given order (newest first by default), ties broken by id.
bool FetchRows(const QSqlDatabase& db, const RecordFilter& f, int sort_column, bool descending,
               int64_t offset, int limit, QVector<CellRow>& out, QString& error);
// Every row of the filter, oldest first (newest first when asked), ties broken by id, each
// handed to `take` in turn until it returns false. False with `error` when the query fails.
bool EachRow(const QSqlDatabase& db, const RecordFilter& f, bool newest_first,
             const std::function<bool(const CellRow&)>& take, QString& error);
// The same rows as stored cells: on a local file straight from SQLite.
bool EachStoredRow(const QSqlDatabase& db, const RecordFilter& f, bool newest_first,
                   const std::function<bool(const StoredCells&)>& take, QString& error);

struct YieldLine {
  QString key;  // a chip caption or a day
  int64_t ok = 0;
  int64_t ng = 0;
  double Percent() const {
    return ok + ng > 0 ? 100.0 * static_cast<double>(ok) / static_cast<double>(ok + ng) : 0.0;
  }
};
enum class YieldBy { Chip, Day };
// Days counted when the filter names no first day.
inline constexpr int kYieldDaysShown = 31;
// The rows of the operations that count a chip (seams::CountsChip); the result filter does
// not apply. Days
// are the station's local days, newest first: the kYieldDaysShown days up to the newest
// row's, unless the filter gives a first day.
bool Yields(const QSqlDatabase& db, const RecordFilter& f, YieldBy by, QVector<YieldLine>& out,
            QString& error);
// Distinct chips or stations that have rows, for the filter lists.
bool DistinctValues(const QSqlDatabase& db, const char* column, QStringList& out, QString& error);

// RFC 4180: fields quoted where they hold a comma, quote, line break or outer space; a
// text that a spreadsheet would run as a formula gets a leading apostrophe.
QString CsvField(const QString& text);
void AppendCsvField(std::string& out, std::string_view text);
// The stored UTC time as the station's local time, "2026-12-15 22:05:09"; other texts as given.
QString LocalTime(const QString& utc);
// The first instant of a local day in the rows' UTC form.
QString LocalDayStartUtc(const QDate& day);

// Every row of the filter, newest first, with a header line; returns the row count or -1.
// UTF-8 with a byte-order mark, so that spreadsheet programs read Chinese texts as such.
int64_t ExportCsv(const QSqlDatabase& db, const RecordFilter& f, QIODevice& out, QString& error);

}  // namespace nx::records
