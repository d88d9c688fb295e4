// The hex grid HexViewer: 16 bytes a row, the address in front and the characters behind.
#pragma once

#include <cstdint>
#include <string>

#include "base/data_buffer.h"
#include "session/session.h"

namespace nx::data {

// The grid shows [first, last] and its tab is made visible.
void FillHexViewer(session::Session& s, uint32_t first, uint32_t last);

// Families whose loads and reads end in the grid: DataFlash and every EEPROM.
bool HasHexGrid(uint8_t family);

// Rows and cells of the grid, with no widget: column 0 the row address, columns 1 to 16
// one byte each, column 17 the 16 characters. Rows count from 0 below the header.
class HexGridLayout {
 public:
  static constexpr int kColumns = 18;
  static constexpr int kCharColumn = 17;

  HexGridLayout(uint32_t first, uint32_t last);

  // (last - first + 1) / 16 rounded up; 0 for an empty range.
  uint64_t Rows() const { return rows_; }
  uint64_t RowAddress(uint64_t row) const { return uint64_t{first_} + 16 * row; }

  // The header above column `col`: "  0" ... "  f" over the bytes, empty elsewhere.
  static std::string HeaderText(int col);
  // The last row shows 16 bytes even where the range ends inside it.
  std::string CellText(const base::DataBuffer& buf, uint64_t row, int col) const;
  static char CharView(uint8_t b) { return (b < 0x20 || b >= 0x80) ? '.' : static_cast<char>(b); }

 private:
  uint32_t first_;
  uint64_t rows_;
};

}  // namespace nx::data
