#include "data/hex_viewer.h"

#include <cstdio>

#include "data/chip_range.h"

namespace nx::data {

HexGridLayout::HexGridLayout(uint32_t first, uint32_t last)
    : first_(first), rows_(EmptyRange(first, last) ? 0 : (uint64_t{last} - first + 1 + 15) / 16) {}

std::string HexGridLayout::HeaderText(int col) {
  if (col < 1 || col > 16) return {};
  char text[8];
  std::snprintf(text, sizeof text, "  %x", col - 1);
  return text;
}

std::string HexGridLayout::CellText(const base::DataBuffer& buf, uint64_t row, int col) const {
  const uint64_t adr = RowAddress(row);
  char text[24];
  if (col == 0) {
    std::snprintf(text, sizeof text, "0x%.8x", static_cast<uint32_t>(adr));
    return text;
  }
  if (col >= 1 && col <= 16) {
    std::snprintf(text, sizeof text, "%.2x", buf.At(adr + static_cast<uint64_t>(col - 1)));
    return text;
  }
  if (col == kCharColumn) {
    std::string chars(16, '.');
    for (int j = 0; j < 16; ++j) chars[j] = CharView(buf.At(adr + static_cast<uint64_t>(j)));
    return chars;
  }
  return {};
}

bool HasHexGrid(uint8_t family) {
  return family >= 160 || family == 32;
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
