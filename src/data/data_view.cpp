#include "data/data_view.h"

#include <algorithm>

#include "base/number_text.h"
#include "base/text_codec.h"
#include "base/text_format.h"
#include "data/chip_range.h"
#include "data/data_summary.h"
#include "data/data_texts.h"
#include "data/hex_digits.h"
#include "session/log_lines.h"
#include "session/panels.h"

namespace nx::data {

void ViewDataBuffer1Click(session::Session& s) {
  if (s.ChipSelected) s.ui.ShowModal(seams::Dialog::DataView);
}

std::vector<std::string> DataViewForm::ScreenLines(const base::DataBuffer& buf, uint32_t offset) {
  std::vector<std::string> lines;
  lines.reserve(33);
  lines.emplace_back(text::kDataViewHeader);
  for (uint32_t i = 0; i < 32; ++i) {
    const uint64_t adr = uint64_t{offset} + 16 * i;
    std::string line = base::Format("0x%.8x ", static_cast<uint32_t>(adr));
    for (uint32_t j = 0; j < 16; ++j) line += base::Format(" %.2x ", buf.At(adr + j));
    lines.push_back(std::move(line));
  }
  return lines;
}

// Worked out signed, so a short range gives 0: an end of 0xFF makes 255 - 511 negative, while
// 0xFFFF gives 0xFE00.
uint32_t DataViewForm::LastScreen() const {
  return static_cast<uint32_t>(std::max<int64_t>(0, SignedAdr(s_.Data.ChipEndAdr) - 511));
}

// show_at_ serves one showing and is cleared only after its address and its mark have been taken.
// Dropping the last edit keeps undo from reaching into an earlier showing.
void DataViewForm::FormShow() {
  last_edit_.reset();
  const uint32_t adr = show_at_.value_or(0);
  s_.Data.ViewOffset = adr & ~uint32_t{0xF};
  MoveCursor(adr, show_at_ ? 1 : 0, text::kViewCursor);
  show_at_.reset();
}

void DataViewForm::MoveCursor(uint32_t adr, uint32_t marked, const char* note) {
  cursor_ = adr;
  marked_ = marked;
  note_ = base::Format(note, adr);
  RefreshDataView();
}

void DataViewForm::RefreshDataView() {
  s_.Ctl.DataViewMemo.Lines = ScreenLines(s_.Data.DataBuf, s_.Data.ViewOffset);
  s_.ui.Changed();
}

void DataViewForm::BitBtnPagUpClick() {
  auto& offset = s_.Data.ViewOffset;
  // Compared before subtracting, as the offset is unsigned: 0x100 goes to 0 instead of wrapping.
  offset = offset > kScreen ? offset - kScreen : 0;
  RefreshDataView();
}

void DataViewForm::BitBtnPagDwClick() {
  auto& offset = s_.Data.ViewOffset;
  // With an end of 0x7FF, 0x400 steps to 0x600 because 0x5FF is above it; from 0x600 the last
  // screen, again 0x600, is taken and the view stays.
  if (SignedAdr(s_.Data.ChipEndAdr) - int64_t{kScreen} > int64_t{offset}) {
    offset += kScreen;
  } else {
    offset = LastScreen();
  }
  RefreshDataView();
}

void DataViewForm::BitBtnGoClick() {
  const std::string& typed = s_.Ctl.EditAddr.Text;
  const auto value = base::ParseNumberText(typed);
  if (!value) {
    s_.ui.ErrorBox(base::NotAnIntegerMessage(typed));
    return;
  }
  // A negative address shows from 0: the view never starts below the buffer.
  const int64_t end = SignedAdr(s_.Data.ChipEndAdr);
  // The upper bound goes first, so a negative end also comes out as 0. With an end of 0xFFF, a
  // typed 0x1234 puts the cursor at 0xFFF and the view at 0xFF0.
  const int64_t a = std::max<int64_t>(0, *value > end ? end : *value);
  s_.Data.ViewOffset = static_cast<uint32_t>(a) & ~uint32_t{0xF};
  MoveCursor(static_cast<uint32_t>(a), 0, text::kViewCursor);
}

bool DataViewForm::FormKeyDown(ViewKey key) {
  switch (key) {
    case ViewKey::PageUp:
    case ViewKey::Up:
      BitBtnPagUpClick();
      return true;
    case ViewKey::PageDown:
    case ViewKey::Down:
      BitBtnPagDwClick();
      return true;
    case ViewKey::Home:
      s_.Data.ViewOffset = 0;
      RefreshDataView();
      return true;
    case ViewKey::End:
      s_.Data.ViewOffset = LastScreen();
      RefreshDataView();
      return true;
    case ViewKey::Other:
      break;
  }
  return false;
}

std::optional<std::vector<uint8_t>> DataViewForm::ParseHexBytes(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    digits += c;
  }
  // Blanks are gone by now, so pairs form across them: "A 55A" gives A5 5A.
  if (digits.size() % 2 != 0 || !AllHexDigits(digits.data(), digits.size())) return std::nullopt;
  std::vector<uint8_t> bytes(digits.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = HexByteAt(digits.data() + 2 * i);
  return bytes;
}

void DataViewForm::BitBtnFindClick() {
  const std::string& typed = typed_.Find;
  std::vector<uint8_t> pattern;
  if (typed_.FindHex) {
    const auto bytes = ParseHexBytes(typed);
    if (!bytes) {
      s_.ui.ErrorBox(base::Format(text::kNotHexBytes, typed.c_str()));
      return;
    }
    pattern = *bytes;
  } else {
    const std::string gbk = base::ToGbk(typed);
    pattern.assign(gbk.begin(), gbk.end());
  }
  if (pattern.empty()) {
    s_.ui.InfoBox(text::kFindNothingTyped);
    return;
  }
  const int64_t end = SignedAdr(s_.Data.ChipEndAdr);
  std::optional<uint32_t> found;
  if (end >= 0) {
    const auto range = s_.Data.DataBuf.Range(0, static_cast<uint64_t>(end));
    // A match at the cursor itself is the one already shown, unless nothing is shown yet.
    const size_t from = std::min<size_t>(size_t{cursor_} + (marked_ > 0 ? 1 : 0), range.size());
    // The start is capped at the range's size, so a cursor past the range searches nothing here
    // rather than running off its end.
    auto it = std::search(range.begin() + static_cast<long>(from), range.end(), pattern.begin(),
                          pattern.end());
    // The second pass takes the whole range, not just the part before the cursor, so it also finds
    // a match that straddles the cursor, or the one already shown when there is no other.
    if (it == range.end()) {
      it = std::search(range.begin(), range.end(), pattern.begin(), pattern.end());
    }
    if (it != range.end()) found = static_cast<uint32_t>(it - range.begin());
  }
  if (!found) {
    s_.ui.InfoBox(base::Format(text::kFindNotFound, typed.c_str()));
    return;
  }
  s_.Data.ViewOffset = *found & ~uint32_t{0xF};
  MoveCursor(*found, static_cast<uint32_t>(pattern.size()), text::kViewFound);
}

void DataViewForm::Store(uint32_t adr, const std::vector<uint8_t>& bytes) {
  s_.Data.DataBuf.Write(adr, bytes);
  // May move ChipEndAdr, since trimming starts again from the full size: an edit beyond the old
  // end can extend the range.
  ShowDataSummary(s_);
  auto& offset = s_.Data.ViewOffset;
  // The view moves only when the address is off the screen. The first test guards the unsigned
  // subtraction in the second.
  if (adr < offset || adr - offset >= kScreen) offset = adr & ~uint32_t{0xF};
  MoveCursor(adr, static_cast<uint32_t>(bytes.size()), text::kViewCursor);
}

void DataViewForm::BitBtnWriteClick() {
  if (session::RefuseWhileWorking(s_)) return;
  const std::string& typed = typed_.Bytes;
  const auto bytes = ParseHexBytes(typed);
  if (!bytes) {
    s_.ui.ErrorBox(base::Format(text::kNotHexBytes, typed.c_str()));
    return;
  }
  if (bytes->empty()) {
    s_.ui.InfoBox(text::kEditNothingTyped);
    return;
  }
  // The chip's whole size, not only the range trimmed to the data: an edit may extend it.
  const int64_t limit = std::max(SignedAdr(s_.Data.ChipEndAdr), int64_t{s_.Chip.ChipFullSize} - 1);
  const uint64_t last = uint64_t{cursor_} + bytes->size() - 1;
  if (static_cast<int64_t>(last) > limit || last >= base::DataBuffer::kSize) {
    s_.ui.ErrorBox(base::Format(text::kEditBeyondChip, cursor_, static_cast<uint32_t>(last),
                                static_cast<uint32_t>(std::max<int64_t>(limit, 0))));
    return;
  }
  Edit edit{cursor_, {}, *bytes, s_.DataLoaded, s_.Rec.DataSource};
  const auto before = s_.Data.DataBuf.Range(cursor_, last);
  edit.Before.assign(before.begin(), before.end());
  last_edit_ = std::move(edit);
  // The buffer is now what will be programmed, and rows say it is not the file as loaded.
  s_.DataLoaded = true;
  if (!s_.Rec.DataSource.ends_with(text::kEditedSource)) s_.Rec.DataSource += text::kEditedSource;
  session::AddInfoLine(s_,
                       base::Format(text::kEdited, cursor_, static_cast<uint32_t>(bytes->size())));
  Store(cursor_, *bytes);
}

void DataViewForm::BitBtnUndoClick() {
  if (session::RefuseWhileWorking(s_)) return;
  if (!last_edit_) {
    s_.ui.InfoBox(text::kNothingToUndo);
    return;
  }
  const Edit& e = *last_edit_;
  const auto now = s_.Data.DataBuf.Range(e.Adr, e.Adr + e.After.size() - 1);
  // A chip read while the window was open has replaced what the edit wrote.
  if (!std::equal(now.begin(), now.end(), e.After.begin(), e.After.end())) {
    last_edit_.reset();
    s_.ui.InfoBox(text::kNothingToUndo);
    return;
  }
  const Edit undo = std::move(*last_edit_);
  last_edit_.reset();
  s_.DataLoaded = undo.WasLoaded;
  s_.Rec.DataSource = undo.Source;
  session::AddInfoLine(
      s_, base::Format(text::kEditUndone, undo.Adr, static_cast<uint32_t>(undo.Before.size())));
  Store(undo.Adr, undo.Before);
}

}  // namespace nx::data
