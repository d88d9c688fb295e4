// Intel HEX and Motorola S-record files.
#include <string>

#include "data/hex_decode.h"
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
// Kept out of IsBlank, so that its test of the first character stays in the line loop.
[[gnu::noinline]] bool AllBlanks(const TextLine& line) {
  return line.length <= kLineKeep && line.text.find_first_not_of(" \t") == std::string_view::npos;
}

bool IsBlank(const TextLine& line) {
  // The first character settles it for every line that holds a record.
  return (line.text.empty() || line.text[0] == ' ' || line.text[0] == '\t') && AllBlanks(line);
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
  bool digits = true;
  uint8_t head[4];
  uint32_t sum8 = DecodeHexBytes(p + 1, 4, head, digits);
  if (!digits) return kRecordBadDigit;
  const uint8_t count = head[0];
  const uint8_t type = head[3];
  const uint32_t address16 = head[1] * 256u + head[2];

  switch (type) {
    case 0x02:
    case 0x04: {
      if (address16 != 0) return kRecordBadExtended;
      if (line.size() < 15) return kRecordShort;
      uint8_t v[3];
      sum8 += DecodeHexBytes(p + 9, 3, v, digits);
      if (!digits) return kRecordBadDigit;
      const uint32_t value = v[0] * 256u + v[1];
      st.ExtendedBase = type == 0x02 ? value * 16 : value * 65536;
      break;
    }
    case 0x00: {
      const uint32_t a = st.ExtendedBase + address16;
      if (!detail::FitsBuffer(a, count)) return kRecordBeyondBuffer;
      if (line.size() < 11 + 2 * size_t{count}) return kRecordShort;
      detail::RecordBytes bytes;
      const uint32_t sum = DecodeHexBytes(p + 9, size_t{count} + 1, bytes, digits);
      if (!digits) return kRecordBadDigit;
      detail::StoreRecord(buf, a, bytes, count, sum - bytes[count], st);
      sum8 += sum;
      break;
    }
    case 0x01:
    case 0x03:
    case 0x05: {
      // Nothing of them is used, but a damaged one is still a damaged file.
      if (line.size() < 11 + 2 * size_t{count}) return kRecordShort;
      detail::RecordBytes bytes;
      sum8 += DecodeHexBytes(p + 9, size_t{count} + 1, bytes, digits);
      if (!digits) return kRecordBadDigit;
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
  bool digits = true;
  uint8_t count = 0;
  DecodeHexBytes(p + 2, 1, &count, digits);
  if (!digits) return kRecordBadDigit;
  // The count covers the address, the data and the checksum byte.
  if (count < address_len + 1 || line.size() < 4 + 2 * size_t{count}) return kRecordShort;
  detail::RecordBytes bytes;
  const uint32_t sum = DecodeHexBytes(p + 4, count, bytes, digits);
  if (!digits) return kRecordBadDigit;
  uint32_t a = 0;
  uint32_t address_sum = 0;
  for (size_t i = 0; i < address_len; ++i) {
    a = (a << 8) | bytes[i];
    address_sum += bytes[i];
  }
  const uint32_t data_len = count - static_cast<uint32_t>(address_len) - 1;
  if (!detail::FitsBuffer(a, data_len)) return kRecordBeyondBuffer;
  detail::StoreRecord(buf, a, bytes + address_len, data_len, sum - address_sum - bytes[count - 1],
                      st);
  const uint32_t sum8 = count + sum;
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
