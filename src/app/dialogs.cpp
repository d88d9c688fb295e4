/*
 * Carries the read-size and address-write dialogs between their controls and the session. Showing
 * the read-size dialog presets its choice and its OK turns that choice into ReadLen. The
 * address-write OK checks both boxes first and stores address, length and bytes together, so
 * refused input leaves an earlier request as it was.
 */
#include "app/dialogs.h"

#include "base/number_text.h"
#include "base/text_codec.h"
#include "base/text_format.h"
#include "link/packets.h"

namespace nx::app {

// Each showing presets the choice anew: the file's size when data is loaded, otherwise the chip's
// full size with the file button disabled.
void RdSetFormShow(session::Session& s) {
  auto& d = s.Ctl.RdSetForm;
  const bool loaded = s.DataLoaded;
  d.RadioBtnRFIL.Enabled = loaded;
  d.RadioBtnRFIL.Checked = loaded;
  d.RadioBtnRCP.Checked = !loaded;
  s.ui.Changed();
}

void RdSetChoose(session::Session& s, bool file_size) {
  auto& d = s.Ctl.RdSetForm;
  // A request for the file's size while that button is disabled falls back to the chip's size, so
  // exactly one button ends up checked.
  d.RadioBtnRFIL.Checked = file_size && d.RadioBtnRFIL.Enabled;
  d.RadioBtnRCP.Checked = !d.RadioBtnRFIL.Checked;
}

void RdSetBitBtn1Click(session::Session& s) {
  s.ReadLen = s.Ctl.RdSetForm.RadioBtnRFIL.Checked ? s.Chip.ChipSize : s.Chip.ChipFullSize;
}

bool SetAdrBitBtn1Click(session::Session& s) {
  auto& d = s.Ctl.SetAdrForm;
  if (d.EditData.Text.empty()) {
    // Length zero marks that there is nothing to write; the address and data of an earlier request
    // stay in place.
    s.AdrWriteLength = 0;
    return true;
  }
  uint16_t address = 0;
  if (!d.EditAdr.Text.empty()) {
    const auto value = base::ParseNumberText(d.EditAdr.Text);
    if (!value) {
      s.ui.ErrorBox(base::NotAnIntegerMessage(d.EditAdr.Text));
      return false;
    }
    // The packet carries 16 bits; cutting a larger address would write somewhere else.
    if (*value < 0 || *value > 0xFFFF) {
      s.ui.ErrorBox(base::Format(kAddressBeyondRange, d.EditAdr.Text.c_str()));
      return false;
    }
    address = static_cast<uint16_t>(*value);
  }
  // Each character is one byte of the 8-bit code page, as the programmer stores it.
  const std::string bytes = base::ToGbk(d.EditData.Text);
  // The limit counts encoded bytes, not characters: two Chinese characters take four bytes in GBK.
  if (bytes.size() > link::kMaxAddressWriteBytes) {
    s.ui.ErrorBox(base::Format(kAddressWriteTooLong, link::kMaxAddressWriteBytes));
    return false;
  }
  s.AdrWriteAddress = address;
  s.AdrWriteLength = static_cast<uint16_t>(bytes.size());
  s.AdrWriteData.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace nx::app
