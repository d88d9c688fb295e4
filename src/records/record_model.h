// The rows of a filter as a table model that reads only what is shown: a count, then
// pages of rows fetched with LIMIT as the view asks for them.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

#include "records/record_query.h"

namespace nx::records {

class RecordTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kPageRows = 128;

  // `connection` names an open QSqlDatabase of this thread.
  explicit RecordTableModel(QString connection, RecordFilter filter = {},
                            QObject* parent = nullptr);

  void SetFilter(const RecordFilter& filter);
  const RecordFilter& Filter() const { return filter_; }
  // Reads the count again and forgets the pages: new rows show.
  void Reload();
  QString LastError() const { return error_; }
  int64_t TotalRows() const { return count_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  const CellRow* RowAt(int row) const;

  QString connection_;
  RecordFilter filter_;
  int sort_column_ = kColTime;
  bool descending_ = true;
  int64_t count_ = 0;
  QString error_;
  mutable QHash<int64_t, QVector<CellRow>> pages_;
  mutable QList<int64_t> page_order_;  // oldest first, for dropping
};

}  // namespace nx::records
