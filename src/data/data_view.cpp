#include "data/data_view.h"

#include <algorithm>

#include "base/number_text.h"
#include "base/text_format.h"
#include "data/chip_range.h"
#include "data/data_texts.h"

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

uint32_t DataViewForm::LastScreen() const {
  return static_cast<uint32_t>(std::max<int64_t>(0, SignedAdr(s_.Data.ChipEndAdr) - 511));
}

void DataViewForm::FormShow() {
  s_.Data.ViewOffset = 0;
  RefreshDataView();
}

void DataViewForm::RefreshDataView() {
  s_.Ctl.DataViewMemo.Lines = ScreenLines(s_.Data.DataBuf, s_.Data.ViewOffset);
  s_.ui.Changed();
}

void DataViewForm::BitBtnPagUpClick() {
  auto& offset = s_.Data.ViewOffset;
  offset = offset > kScreen ? offset - kScreen : 0;
  RefreshDataView();
}

void DataViewForm::BitBtnPagDwClick() {
  auto& offset = s_.Data.ViewOffset;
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
  const int64_t a = std::max<int64_t>(0, *value > end ? end : *value);
  s_.Data.ViewOffset = static_cast<uint32_t>(a) & ~uint32_t{0xF};
  RefreshDataView();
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

}  // namespace nx::data
