/*
 * Saves the loaded chip range, taken from offset 0 of the data buffer, as a raw binary image or as
 * Intel HEX text. Both button handlers go through one routine, which asks for a path, picks the
 * writer and reports the outcome in a box. The writers check the range against the buffer before
 * they read it, then hand the bytes to the atomic file writer. Binary goes out as one span, HEX
 * through a callback that formats the text piece by piece.
 */
#include "data/save_file.h"

#include <algorithm>
#include <array>

#include "base/file_io.h"
#include "base/text_format.h"
#include "data/chip_range.h"
#include "data/data_texts.h"

namespace nx::data {

namespace {

constexpr uint32_t kHexRecordBytes = 16;
// Records formatted per piece handed to the file writer: a large image is never whole in memory.
constexpr uint32_t kHexRecordsPerPiece = 4096;
constexpr std::string_view kHexEnd = ":00000001FF\r\n";

// A shorter file would pass for the whole range.
bool CheckLast(uint32_t last, std::string& error) {
  if (last < base::DataBuffer::kSize) return true;
  error = base::Format(text::kSaveBeyondBuffer, last, base::DataBuffer::kSize - 1);
  return false;
}

void AppendHexRecord(std::string& out, uint8_t type, uint16_t address,
                     std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto put = [&out](uint8_t b) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  };
  const auto count = static_cast<uint8_t>(bytes.size());
  // The sum is kept modulo 256 and covers count, both address bytes, type and data, but not the
  // ':'.
  uint8_t sum = static_cast<uint8_t>(count + (address >> 8) + (address & 0xFF) + type);
  out += ':';
  put(count);
  put(static_cast<uint8_t>(address >> 8));
  put(static_cast<uint8_t>(address & 0xFF));
  put(type);
  for (uint8_t b : bytes) {
    put(b);
    sum = static_cast<uint8_t>(sum + b);
  }
  // The two's complement makes all bytes of the record add up to 0 modulo 256: extended address
  // 0001 sums to 02 + 04 + 01 = 07, so F9 is written.
  put(static_cast<uint8_t>(-sum));
  out += "\r\n";
}

enum class SaveFormat { Binary, IntelHex };

void SaveChipRange(session::Session& s, SaveFormat format) {
  if (!s.DataLoaded) {
    s.ui.InfoBox(text::kNothingToSave);
    return;
  }
  const bool hex = format == SaveFormat::IntelHex;
  const auto path = hex ? s.ui.SaveFile({text::kSaveHexFilter, text::kSaveHexDefaultExt, "", 1})
                        : s.ui.SaveFile({text::kSaveFilter, text::kSaveDefaultExt, "", 1});
  if (!path) {
    s.ui.InfoBox(text::kNothingToSave);
    return;
  }
  std::string error;
  // An inclusive offset, not a length: chip addresses 0x1000 to 0x1FFF give 0xFFF.
  const uint32_t last = s.Data.ChipEndAdr - s.Data.ChipStartAdr;
  const bool ok = hex ? WriteHexFile(s.Data.DataBuf, *path, last, error)
                      : WriteBinFile(s.Data.DataBuf, *path, last, error);
  if (!ok) {
    s.ui.ErrorBox(error);
    return;
  }
  s.ui.InfoBox(base::Format(text::kSaved, path->c_str()));
}

}  // namespace

bool WriteBinFile(const base::DataBuffer& buf, const std::string& path, uint32_t last,
                  std::string& error) {
  std::span<const uint8_t> bytes;
  // Tested before CheckLast, so an empty range is not refused but written with no bytes.
  if (!EmptyRange(0, last)) {
    if (!CheckLast(last, error)) return false;
    bytes = buf.Range(0, last);
  }
  return base::WriteFileAtomically(path, bytes, error);
}

bool WriteHexFile(const base::DataBuffer& buf, const std::string& path, uint32_t last,
                  std::string& error) {
  const bool empty = EmptyRange(0, last);
  if (!empty && !CheckLast(last, error)) return false;
  // One past the last byte, in 64 bits so that adding 1 cannot wrap.
  const uint64_t end = empty ? 0 : uint64_t{last} + 1;
  uint64_t next = 0;
  uint32_t upper = 0;  // the loader starts with an extended base of 0
  bool ended = false;
  std::string text;
  const base::FilePieces pieces = [&](std::span<const uint8_t>& piece) {
    if (ended) return false;
    text.clear();
    for (uint32_t n = 0; n < kHexRecordsPerPiece && next < end; ++n) {
      const auto a = static_cast<uint32_t>(next);
      if ((a >> 16) != upper) {
        upper = a >> 16;
        const std::array<uint8_t, 2> value{static_cast<uint8_t>(upper >> 8),
                                           static_cast<uint8_t>(upper & 0xFF)};
        AppendHexRecord(text, 0x04, 0, value);
      }
      // 16 divides 64 KiB, so no record crosses into the next extended segment.
      const auto count = static_cast<uint32_t>(std::min<uint64_t>(kHexRecordBytes, end - next));
      AppendHexRecord(text, 0x00, static_cast<uint16_t>(a & 0xFFFF), buf.Range(a, a + count - 1));
      next += count;
    }
    // Tested after the loop, so the end record joins the last data piece, and an empty range still
    // yields a file of that record alone.
    if (next >= end) {
      text += kHexEnd;
      ended = true;
    }
    // The piece points into `text`, which the next call clears, so it holds only until then.
    piece = {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
    return true;
  };
  return base::WriteFileAtomically(path, pieces, error);
}

void FileSaveBtnClick(session::Session& s) {
  SaveChipRange(s, SaveFormat::Binary);
}

void SaveHexFile1Click(session::Session& s) {
  SaveChipRange(s, SaveFormat::IntelHex);
}

}  // namespace nx::data
