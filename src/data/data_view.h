// The data-view window TDataViewForm: 512 bytes of the buffer a screen, paged through.
#pragma once

#include <cstdint>
#include <optional>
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
  // The next showing starts at `adr` with its byte marked, as a found match is.
  void ShowAt(uint32_t adr) { show_at_ = adr; }
  void RefreshDataView();
  void BitBtnPagUpClick();
  void BitBtnPagDwClick();
  void BitBtnGoClick();
  // False for the keys the window does not handle.
  bool FormKeyDown(ViewKey key);

  // The next match of EditFind (hex bytes, or text in the wire's code page) after the cursor
  // within the chip range, from its start again past its end; the cursor and the view go to
  // it, or a box says it is not there.
  void BitBtnFindClick();
  // EditBytes (hex) written at the cursor, inside the chip range; the sums, the log and the
  // data's state follow as after a load.
  void BitBtnWriteClick();
  // Puts back the bytes of the last edit while the window stays open and they are unchanged.
  void BitBtnUndoClick();
  // The window's own boxes for these steps, as the operator left them.
  struct Tools {
    std::string Find;
    bool FindHex = true;  // hex bytes, else text
    std::string Bytes;
  };
  Tools& Typed() { return typed_; }
  // Where the cursor stands, or what the last step found.
  const std::string& Note() const { return note_; }
  uint32_t Cursor() const { return cursor_; }
  // Bytes of the last match or edit at the cursor (what the window marks); 0 for none.
  uint32_t Marked() const { return marked_; }

  // "A5 5a00" as bytes; none for an odd digit or a character that is no hex digit.
  static std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text);

  // The header line and 32 lines of 16 bytes from `offset`.
  static std::vector<std::string> ScreenLines(const base::DataBuffer& buf, uint32_t offset);

 private:
  // The start of the last full screen before the chip range ends; 0 when it is shorter.
  uint32_t LastScreen() const;
  void MoveCursor(uint32_t adr, uint32_t marked, const char* note);
  // Bytes written at `adr`, then the sums and the log as after a load.
  void Store(uint32_t adr, const std::vector<uint8_t>& bytes);

  struct Edit {
    uint32_t Adr = 0;
    std::vector<uint8_t> Before;
    std::vector<uint8_t> After;
    bool WasLoaded = false;
    std::string Source;
  };

  session::Session& s_;
  Tools typed_;
  std::string note_;
  uint32_t cursor_ = 0;
  std::optional<uint32_t> show_at_;
  uint32_t marked_ = 0;
  std::optional<Edit> last_edit_;  // only for the showing it was made in
};

}  // namespace nx::data
