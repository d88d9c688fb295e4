/*
 * Turns an address range of the data buffer into rows of grid text, built cell by cell on request,
 * and records the range and row count on the session's grid control.
 */
#include "data/hex_viewer.h"

#include "base/text_format.h"
#include "chips/chip_catalogue.h"
#include "data/chip_range.h"

namespace nx::data {

// Adding 15 before dividing counts a partly filled row: 0x10 to 0x20 is 17 bytes, so 32 / 16 gives
// 2 rows.
HexGridLayout::HexGridLayout(uint32_t first, uint32_t last)
    : first_(first), rows_(EmptyRange(first, last) ? 0 : (uint64_t{last} - first + 1 + 15) / 16) {}

std::string HexGridLayout::HeaderText(int col) {
  if (col < 1 || col > 16) return {};
  return base::Format("  %x", col - 1);
}

std::string HexGridLayout::CellText(const base::DataBuffer& buf, uint64_t row, int col) const {
  const uint64_t adr = RowAddress(row);
  if (col == 0) return base::Format("0x%.8x", static_cast<uint32_t>(adr));
  if (col >= 1 && col <= 16) {
    return base::Format("%.2x", buf.At(adr + static_cast<uint64_t>(col - 1)));
  }
  if (col == kCharColumn) {
    std::string chars(16, '.');
    for (int j = 0; j < 16; ++j) chars[j] = CharView(buf.At(adr + static_cast<uint64_t>(j)));
    return chars;
  }
  return {};
}

bool HasHexGrid(uint8_t family) {
  // Relies on the family numbering: everything from kFamilyI2c upward gets the grid.
  return family >= chips::kFamilyI2c || family == chips::kFamilyDataFlash;
}

void FillHexViewer(session::Session& s, uint32_t first, uint32_t last) {
  s.Ctl.TabSheetFlash.TabVisible = true;
  auto& grid = s.Ctl.HexViewer;
  grid.First = first;
  grid.Last = last;
  grid.Rows = HexGridLayout(first, last).Rows();
  ++grid.Fills;
  s.ui.Changed();
}

}  // namespace nx::data
