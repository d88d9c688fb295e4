/*
 * Writes a fixed text from the serial-number dialog into the data buffer. OK parses the address
 * and encodes the text, then checks that the bytes fit before the buffer is touched; after the
 * write the data summary is shown again and the window refreshed.
 */
#include "app/fixed_serial.h"

#include <string>

#include "base/number_text.h"
#include "base/text_codec.h"
#include "base/text_format.h"
#include "data/checksums.h"
#include "data/chip_range.h"
#include "data/data_summary.h"
#include "link/packets.h"
#include "session/log_lines.h"

namespace nx::app {

void BitBtnFixSNClick(session::Session& s) {
  s.ui.ShowModal(seams::Dialog::ConfigSN);
}

bool ConfigSNBitBtnOKClick(session::Session& s) {
  auto& d = s.Ctl.ConfigSNForm;
  if (d.EditDataSN.Text.empty()) {
    s.ui.InfoBox(kFixSnEmpty);
    return true;
  }
  const auto address = base::ParseNumberField(d.AddrEditSN.Text, base::NumberField::Unsigned32);
  if (!address) {
    s.ui.ErrorBox(base::NotAnIntegerMessage(d.AddrEditSN.Text));
    return false;
  }
  // Each character is one byte of the 8-bit code page.
  const std::string bytes = base::ToGbk(d.EditDataSN.Text);
  // The sum is taken in 64 bits so that it cannot wrap: 0xFFFFFFFF plus 4 bytes is 0x100000003 and
  // is refused. Text ending exactly at the buffer's last byte is accepted.
  if (uint64_t(*address) + bytes.size() > base::DataBuffer::kSize) {
    s.ui.ErrorBox(base::Format(kFixSnPastBuffer, bytes.size(), static_cast<uint32_t>(*address),
                               base::DataBuffer::kSize - 1));
    return false;
  }
  s.Data.DataBuf.Write(
      static_cast<uint64_t>(*address),
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  data::ShowDataSummary(s);
  s.ui.Changed();
  return true;
}

}  // namespace nx::app
