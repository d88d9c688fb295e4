#include "data/save_file.h"

#include "base/file_io.h"
#include "base/text_format.h"
#include "data/chip_range.h"
#include "data/data_texts.h"

namespace nx::data {

bool WriteBinFile(const base::DataBuffer& buf, const std::string& path, uint32_t last,
                  std::string& error) {
  std::span<const uint8_t> bytes;
  if (!EmptyRange(0, last)) {
    // A shorter file would pass for the whole range.
    if (last >= base::DataBuffer::kSize) {
      error = base::Format(text::kSaveBeyondBuffer, last, base::DataBuffer::kSize - 1);
      return false;
    }
    bytes = buf.Range(0, last);
  }
  return base::WriteFileAtomically(path, bytes, error);
}

void FileSaveBtnClick(session::Session& s) {
  if (!s.DataLoaded) {
    s.ui.InfoBox(text::kNothingToSave);
    return;
  }
  const auto path = s.ui.SaveFile({text::kSaveFilter, text::kSaveDefaultExt, "", 1});
  if (!path) {
    s.ui.InfoBox(text::kNothingToSave);
    return;
  }
  std::string error;
  if (!WriteBinFile(s.Data.DataBuf, *path, s.Data.ChipEndAdr - s.Data.ChipStartAdr, error)) {
    s.ui.ErrorBox(error);
    return;
  }
  s.ui.InfoBox(base::Format(text::kSaved, path->c_str()));
}

}  // namespace nx::data
