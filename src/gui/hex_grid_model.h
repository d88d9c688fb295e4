// The hex grids HexViewer and RdDatView as a model over the data buffer: a cell is formatted
// when it is painted, so 135,168 rows cost nothing until they are on screen.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "base/data_buffer.h"
#include "data/hex_viewer.h"

namespace nx::gui {

class HexGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit HexGridModel(const base::DataBuffer& buf, QObject* parent = nullptr)
      : QAbstractTableModel(parent), buf_(buf) {}

  // Shows [first, last]; an empty range leaves only the header.
  void SetRange(uint32_t first, uint32_t last);
  // The buffer may have changed under the rows on screen.
  void BytesChanged();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const base::DataBuffer& buf_;
  data::HexGridLayout layout_{0, 0xFFFFFFFF};
};

// A table view laid out as the grid: address 70 wide, bytes 25, characters 130, rows 20
// high, navy text, the header row fixed.
QTableView* MakeHexGridView(HexGridModel* model, const char* name, QWidget* parent);

}  // namespace nx::gui
