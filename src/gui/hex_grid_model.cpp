/*
 * Presents a stretch of a data buffer as a Qt table and builds the view that shows it. The model
 * keeps no text of its own: the view asks for a cell and the layout formats it from the buffer at
 * that moment. SetRange changes the rows themselves, while BytesChanged tells the view that the
 * same rows may hold new bytes.
 */
#include "gui/hex_grid_model.h"

#include <QHeaderView>
#include <algorithm>
#include <climits>

namespace nx::gui {

namespace {
const QColor kNavy(0, 0, 128);
}  // namespace

void HexGridModel::SetRange(uint32_t first, uint32_t last) {
  // The row count changes with the range, so the view has to drop its indexes and scroll extent;
  // the layout may be replaced only between these two calls.
  beginResetModel();
  layout_ = data::HexGridLayout(first, last);
  endResetModel();
}

void HexGridModel::BytesChanged() {
  // With no rows the last index would be row -1, which is not a valid corner for the signal.
  if (rowCount() == 0) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int HexGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Qt counts rows in int while the layout counts in 64 bits, so a larger count is cut to INT_MAX
  // instead of wrapping negative.
  return static_cast<int>(std::min<uint64_t>(layout_.Rows(), INT_MAX));
}

int HexGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : data::HexGridLayout::kColumns;
}

QVariant HexGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) {
    return QString::fromLatin1(
        layout_.CellText(buf_, static_cast<uint64_t>(index.row()), index.column()));
  }
  if (role == Qt::ForegroundRole) return kNavy;
  return {};
}

QVariant HexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    return QString::fromLatin1(data::HexGridLayout::HeaderText(section));
  }
  if (role == Qt::ForegroundRole) return kNavy;
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

QTableView* MakeHexGridView(HexGridModel* model, const char* name, QWidget* parent) {
  auto* view = new QTableView(parent);
  view->setObjectName(name);
  view->setModel(model);
  view->verticalHeader()->hide();
  // Fixed sizes: the view never measures rows, so even 135,168 of them scroll at once.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(20);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The minimum lies below the 25 pixels of the byte columns, so it cannot force them wider.
  view->horizontalHeader()->setMinimumSectionSize(20);
  view->horizontalHeader()->setDefaultSectionSize(25);
  view->horizontalHeader()->setHighlightSections(false);
  // The two wider columns come after the default width, and after setModel, since before it the
  // view has no columns to size.
  view->setColumnWidth(0, 70);
  view->setColumnWidth(data::HexGridLayout::kCharColumn, 130);
  view->setWordWrap(false);
  view->setTextElideMode(Qt::ElideNone);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QFont font = view->font();
  font.setStyleHint(QFont::Monospace);
  font.setFamilies({"Noto Sans Mono CJK SC", "DejaVu Sans Mono", "Monospace"});
  font.setPixelSize(12);
  view->setFont(font);
  return view;
}

}  // namespace nx::gui
