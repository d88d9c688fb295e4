// The data-view window TDataViewForm: 512 bytes of the buffer a screen, paged through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/data_buffer.h"
#include "session/session.h"

namespace nx::data {

// "View Data Buffer": opens the window once a chip has been chosen.
void ViewDataBuffer1Click(session::Session& s);

enum class ViewKey { PageUp, PageDown, Up, Down, Home, End, Other };

// What the window does; it keeps nothing but reads the buffer at every refresh.
class DataViewForm {
 public:
  static constexpr uint32_t kScreen = 512;

  explicit DataViewForm(session::Session& s) : s_(s) {}

  void FormShow();
  void RefreshDataView();
  void BitBtnPagUpClick();
  void BitBtnPagDwClick();
  void BitBtnGoClick();
  // False for the keys the window does not handle.
  bool FormKeyDown(ViewKey key);

  // The header line and 32 lines of 16 bytes from `offset`.
  static std::vector<std::string> ScreenLines(const base::DataBuffer& buf, uint32_t offset);

 private:
  // The start of the last full screen before the chip range ends; 0 when it is shorter.
  uint32_t LastScreen() const;

  session::Session& s_;
};

}  // namespace nx::data
