// Controls of the checksum tab, the hex grids and the data-view window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/widgets.h"

namespace nx::session {

// What the grid HexViewer shows: rows of 16 bytes of the buffer from First; the bytes
// are read from the buffer whenever a row is painted.
struct HexGrid {
  uint32_t First = 0;
  uint32_t Last = 0;
  uint64_t Rows = 0;   // data rows, below the header row
  uint64_t Fills = 0;  // grows with every fill, so the view starts over
};

struct Memo {
  std::vector<std::string> Lines;
};

struct ViewControls {
  // TabSheetDP: "显示芯片校验和" (0) or "显示文件校验和" (1).
  session::RadioGroup RadioGrpSumDP;
  HexGrid HexViewer;

  // The data-view window TDataViewForm.
  Memo DataViewMemo;
  session::TextBox EditAddr{{.Text = "0x00000000"}};
};

}  // namespace nx::session
