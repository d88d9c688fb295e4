// Controls of the checksum tab, the hex grids and the data-view window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
#include "session/widgets.h"

namespace nx::session {

// The checksum tab's two choices, as the tab shows them and nxcli accepts them.
inline constexpr std::array<base::Text, 2> kSumDisplayItems{NX_TR("session", "显示芯片校验和"),
                                                            NX_TR("session", "显示文件校验和")};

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
  // TabSheetDP: the chip's sums (0) or the file's (1).
  session::RadioGroup RadioGrpSumDP;
  HexGrid HexViewer;

  // The data-view window TDataViewForm.
  Memo DataViewMemo;
  session::TextBox EditAddr{{.Text = "0x00000000"}};
};

}  // namespace nx::session
