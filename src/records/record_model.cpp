/*
 * Serves a filtered, sorted view of the production rows to Qt views without loading them all.
 * Reload counts the matching rows, and data() then pulls pages through RowAt, which caches them in
 * pages_. A new filter, sort or reload empties that cache inside a model reset, because pages are
 * keyed only by their number and would otherwise show rows of the old query.
 */
#include "records/record_model.h"

#include <QSqlDatabase>
#include <algorithm>

namespace nx::records {

namespace {
// 32 pages of 128 rows: at most 4096 rows stay in memory.
constexpr int kPagesKept = 32;
// A view that could show more rows than an int counts shows the newest of them.
constexpr int64_t kMaxViewRows = 0x7fffffff;
}  // namespace

RecordTableModel::RecordTableModel(QString connection, RecordFilter filter, QObject* parent)
    : QAbstractTableModel(parent), connection_(std::move(connection)), filter_(std::move(filter)) {
  Reload();
}

void RecordTableModel::SetFilter(const RecordFilter& filter) {
  filter_ = filter;
  Reload();
}

void RecordTableModel::Reload() {
  beginResetModel();
  pages_.clear();
  page_order_.clear();
  error_.clear();
  count_ = 0;
  // The false keeps Qt from opening a closed connection here; a failed count leaves an empty table
  // and its text in LastError.
  if (!CountRows(QSqlDatabase::database(connection_, false), filter_, count_, error_)) count_ = 0;
  endResetModel();
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(std::min(count_, kMaxViewRows));
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColUid;  // the uid is for other programs, not the table
}

// Row 300 is row 44 of page 2, fetched from offset 256. The pointer is good only until the next
// call, which may drop its page.
const CellRow* RecordTableModel::RowAt(int row) const {
  const int64_t page = row / kPageRows;
  auto it = pages_.find(page);
  if (it == pages_.end()) {
    QVector<CellRow> rows;
    QString error;
    // A failed page is not cached, so the next request tries again.
    if (!FetchRows(QSqlDatabase::database(connection_, false), filter_, sort_column_, descending_,
                   page * kPageRows, kPageRows, rows, error)) {
      return nullptr;
    }
    if (page_order_.size() >= kPagesKept) pages_.remove(page_order_.takeFirst());
    page_order_.append(page);
    it = pages_.insert(page, std::move(rows));
  }
  const int at = row % kPageRows;
  return at < it->size() ? &(*it)[at] : nullptr;
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole) {
    const int c = index.column();
    const bool number = c == kColChannel || c == kColFamily || c == kColSerial || c == kColBytes ||
                        c == kColDuration;
    return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const CellRow* row = RowAt(index.row());
  if (!row) return {};
  return FormatRowCell(*row, index.column(), CellUse::Display);
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return ColumnTitle(section);
  return section + 1;
}

void RecordTableModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColUid) return;
  sort_column_ = column;
  descending_ = order == Qt::DescendingOrder;
  // The count stays, since the order does not change how many rows match.
  beginResetModel();
  pages_.clear();
  page_order_.clear();
  endResetModel();
}

}  // namespace nx::records
