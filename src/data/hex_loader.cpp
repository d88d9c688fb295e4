// Intel HEX and Motorola S-record files.
#include <string>

#include "data/hex_digits.h"
#include "data/line_reader.h"
#include "data/record_loaders.h"
#include "data/record_store.h"

namespace nx::data {

namespace {

constexpr std::string_view kHexEndLine = ":00000001FF";

// Runs `parse` over the lines until a record ends the load.
template <class Parse>
bool LoadRecordFile(const std::string& path, base::DataBuffer& buf, LoadState& st,
                    std::string& error, Parse parse) {
  FileSource file;
  if (!file.Open(path, error)) return false;
  return ForEachFileLine(
      file, [&](const TextLine& line) { return parse(line, buf, st); }, error);
}

// A blank line carries no record; the records after it are part of the file all the same.
// A line longer than what is kept of it is no blank one.
bool IsBlank(const TextLine& line) {
  return line.length <= kLineKeep && line.text.find_first_not_of(" \t") == std::string_view::npos;
}

// Reads on after kRecordOk; ends the load at an end record, and refuses it at any other code.
bool Judge(uint8_t result, LoadState& st) {
  if (result == kRecordOk) return true;
  if (result != kRecordEnd) st.Refusal = result;
  return false;
}

}  // namespace

bool HexFileLine(const TextLine& line, base::DataBuffer& buf, LoadState& st) {
  ++st.Line;
  if (line.length == kHexEndLine.size() && line.text == kHexEndLine) {
    st.Ended = true;
    return false;
  }
  if (IsBlank(line)) return true;
  const uint8_t result = ParseHexRecord(line.text, buf, st);
  // An end record written otherwise (":00000001ff") ends the file as well, though the
  // lines after it are still read.
  if (result == kRecordOk && HexByteAt(line.text.data() + 7) == 0x01) st.Ended = true;
  return Judge(result, st);
}

bool SRecordFileLine(const TextLine& line, base::DataBuffer& buf, LoadState& st) {
  ++st.Line;
  if (IsBlank(line)) return true;
  const uint8_t result = ParseSRecord(line.text, buf, st);
  if (result == kRecordEnd) st.Ended = true;
  return Judge(result, st);
}

uint8_t ParseHexRecord(std::string_view line, base::DataBuffer& buf, LoadState& st) {
  if (line.empty() || line[0] != ':') return kRecordNoMark;
  // A line too short for what its record needs is never read past its end.
  if (line.size() < 9) return kRecordShort;
  const char* p = line.data();
  if (!AllHexDigits(p + 1, 8)) return kRecordBadDigit;
  const uint8_t count = HexByteAt(p + 1);
  const uint8_t high = HexByteAt(p + 3);
  const uint8_t low = HexByteAt(p + 5);
  const uint8_t type = HexByteAt(p + 7);
  const uint32_t address16 = high * 256u + low;
  uint32_t sum8 = count + high + low + type;

  switch (type) {
    case 0x02:
    case 0x04: {
      if (address16 != 0) return kRecordBadExtended;
      if (line.size() < 15) return kRecordShort;
      if (!AllHexDigits(p + 9, 6)) return kRecordBadDigit;
      const uint8_t vh = HexByteAt(p + 9);
      const uint8_t vl = HexByteAt(p + 11);
      const uint32_t value = vh * 256u + vl;
      st.ExtendedBase = type == 0x02 ? value * 16 : value * 65536;
      sum8 += vh + vl + HexByteAt(p + 13);
      break;
    }
    case 0x00: {
      const uint32_t a = st.ExtendedBase + address16;
      if (!detail::FitsBuffer(a, count)) return kRecordBeyondBuffer;
      if (line.size() < 11 + 2 * size_t{count}) return kRecordShort;
      if (!AllHexDigits(p + 9, 2 + 2 * size_t{count})) return kRecordBadDigit;
      sum8 += detail::StoreRecord(buf, a, count, p + 9, st);
      sum8 += HexByteAt(p + 9 + 2 * count);
      break;
    }
    case 0x01:
    case 0x03:
    case 0x05: {
      // Nothing of them is used, but a damaged one is still a damaged file.
      const size_t n = 2 + 2 * size_t{count};
      if (line.size() < 9 + n) return kRecordShort;
      if (!AllHexDigits(p + 9, n)) return kRecordBadDigit;
      for (size_t i = 0; i < n; i += 2) sum8 += HexByteAt(p + 9 + i);
      break;
    }
    default:
      return kRecordBadType;
  }
  return (sum8 & 0xFF) == 0 ? kRecordOk : kRecordBadSum;
}

uint8_t ParseSRecord(std::string_view line, base::DataBuffer& buf, LoadState& st) {
  if (line.empty() || line[0] != 'S') return kRecordNoMark;
  if (line.size() < 2) return kRecordShort;
  size_t address_len = 0;
  switch (line[1]) {
    case '0':
    case '5':
    case '6':
      return kRecordOk;  // header and record counts carry no data
    case '1':
      address_len = 2;
      break;
    case '2':
      address_len = 3;
      break;
    case '3':
      address_len = 4;
      break;
    case '7':
    case '8':
    case '9':
      return kRecordEnd;
    default:
      return kRecordBadType;
  }
  if (line.size() < 4) return kRecordShort;
  const char* p = line.data();
  if (!AllHexDigits(p + 2, 2)) return kRecordBadDigit;
  const uint8_t count = HexByteAt(p + 2);
  // The count covers the address, the data and the checksum byte.
  if (count < address_len + 1 || line.size() < 4 + 2 * size_t{count}) return kRecordShort;
  if (!AllHexDigits(p + 4, 2 * size_t{count})) return kRecordBadDigit;
  uint32_t sum8 = count;
  uint32_t a = 0;
  for (size_t i = 0; i < address_len; ++i) {
    const uint8_t b = HexByteAt(p + 4 + 2 * i);
    a = (a << 8) | b;
    sum8 += b;
  }
  const uint32_t data_len = count - static_cast<uint32_t>(address_len) - 1;
  if (!detail::FitsBuffer(a, data_len)) return kRecordBeyondBuffer;
  const char* data = p + 4 + 2 * address_len;
  sum8 += detail::StoreRecord(buf, a, data_len, data, st);
  sum8 += HexByteAt(data + 2 * data_len);
  return (sum8 & 0xFF) == 0xFF ? kRecordOk : kRecordBadSum;
}

bool LoadIntelHex(const std::string& path, base::DataBuffer& buf, LoadState& st,
                  std::string& error) {
  return LoadRecordFile(path, buf, st, error, HexFileLine);
}

bool LoadSRecordFile(const std::string& path, base::DataBuffer& buf, LoadState& st,
                     std::string& error) {
  return LoadRecordFile(path, buf, st, error, SRecordFileLine);
}

void LoadIntelHexText(std::string_view text, base::DataBuffer& buf, LoadState& st) {
  ForEachLine(text, [&](const TextLine& line) { return HexFileLine(line, buf, st); });
}

void LoadSRecordText(std::string_view text, base::DataBuffer& buf, LoadState& st) {
  ForEachLine(text, [&](const TextLine& line) { return SRecordFileLine(line, buf, st); });
}

}  // namespace nx::data
