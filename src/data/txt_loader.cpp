// Address-marked hex text (TI-TXT): "@ADDR" lines, lines of hex byte pairs, "q" at the end.
#include <string>

#include "data/hex_decode.h"
#include "data/hex_digits.h"
#include "data/line_reader.h"
#include "data/record_loaders.h"
#include "data/record_store.h"

namespace nx::data {

namespace {

// The usual layout: rows of 16 pairs from p[i] on, each followed by at most one blank, their
// bytes added to out[count...] and `sum`; returns where the rows end. `digits` as
// DecodeSpacedRow.
size_t DecodeRows(const char* p, size_t i, size_t n, uint8_t* out, size_t& count, uint32_t& sum,
                  bool& digits) {
  while (i + kSpacedRowChars <= n && DecodeSpacedRow(p + i, out + count, sum, digits)) {
    count += 16;
    i += kSpacedRowChars;
    if (i < n && p[i] == ' ') ++i;
  }
  return i;
}

// `count` bytes of sum `sum` have been stored at the position: the next ones follow them.
void Advance(LoadState& st, size_t count, uint32_t sum) {
  st.AccSum += sum;
  detail::NoteStored(st, st.Position, count);
  st.Position += static_cast<uint32_t>(count);
}

}  // namespace

bool ParseTxtLine(std::string_view line, uint64_t length, base::DataBuffer& buf, LoadState& st) {
  // Lines are examined over their length counted in 8 bits.
  const size_t n = std::min<size_t>(static_cast<size_t>(length & 0xFF), line.size());
  if (n == 0) return true;
  const char* p = line.data();
  size_t i = 0;
  while (i + 1 < n && p[i] == ' ') ++i;

  if (p[i] == 'q') return false;
  if (p[i] == '@') {
    uint32_t position = 0;
    // Blanks after the address are no digits of it.
    for (++i; i < n && p[i] != ' '; ++i) position = position * 16 + HexDigitValue(p[i]);
    st.Position = position;
    if (position < st.Start) st.Start = position;
    return true;
  }

  // At most 127 bytes fit in the 255 characters looked at: with that much room left they
  // go straight into the buffer, otherwise through `spare` so that none lands beyond it.
  constexpr size_t kMaxBytes = 128;
  uint8_t spare[kMaxBytes];
  const uint64_t room =
      base::DataBuffer::kSize - std::min<uint64_t>(st.Position, base::DataBuffer::kSize);
  uint8_t* out = room >= kMaxBytes ? buf.Span(st.Position, kMaxBytes).data() : spare;
  size_t count = 0;
  uint32_t sum = 0;
  // The usual layout first: rows of 16 pairs, then pairs each followed by one blank. The
  // characters are read whatever they are: whether they were digits is not asked here.
  bool digits = true;
  i = DecodeRows(p, i, n, out, count, sum, digits);
  while (i + 2 < n && p[i + 2] == ' ' && p[i] != ' ' && p[i + 1] != ' ') {
    const uint8_t b = HexByteAt(p + i);
    out[count++] = b;
    sum += b;
    i += 3;
  }
  while (i < n) {
    if (p[i] == ' ') {
      ++i;
      continue;
    }
    // A lone last character is no byte: nothing past the line is read.
    if (i + 1 >= n) break;
    const uint8_t b = HexByteAt(p + i);
    out[count++] = b;
    sum += b;
    i += 2;
  }
  if (out == spare) {
    // A byte whose position lies beyond the buffer ends the load; those before it stay.
    const auto stored = static_cast<size_t>(std::min<uint64_t>(count, room));
    buf.Write(st.Position, std::span<const uint8_t>(spare, stored));
    if (stored < count) {
      sum = 0;
      for (size_t k = 0; k < stored; ++k) sum += spare[k];
      Advance(st, stored, sum);
      st.Refusal = kRecordBeyondBuffer;
      return false;
    }
  }
  Advance(st, count, sum);
  return true;
}

namespace {

// Why a line cannot be read as TI-TXT, or kRecordOk: an address of hex digits that fits
// 32 bits, or bytes of two hex digits each, with blanks between them.
uint8_t CheckTxtLine(std::string_view line) {
  size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos || line[i] == 'q') return kRecordOk;
  if (line[i] == '@') {
    const size_t first = i + 1;
    size_t end = first;
    while (end < line.size() && IsHexDigit(line[end])) ++end;
    if (end == first) return kRecordShort;
    if (line.find_first_not_of(' ', end) != std::string_view::npos) return kRecordBadDigit;
    // Leading zeros aside, more than eight digits do not fit the 32-bit position.
    size_t lead = first;
    while (lead < end && line[lead] == '0') ++lead;
    return end - lead <= 8 ? kRecordOk : kRecordBeyondBuffer;
  }
  size_t run = 0;
  for (; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ' ') {
      if (run % 2 != 0) return kRecordOddDigits;
      run = 0;
    } else if (IsHexDigit(line[i])) {
      ++run;
    } else {
      return kRecordBadDigit;
    }
  }
  return kRecordOk;
}

// The usual data line, rows of 16 pairs from its first character on, decoded with its
// digits checked in the same pass and stored as ParseTxtLine would: CheckTxtLine has nothing
// to say about such a line. False, and nothing stored, for any other line and for one whose
// bytes do not all fit in the buffer: those take the way of every line.
bool ReadRows(std::string_view line, base::DataBuffer& buf, LoadState& st) {
  const size_t n = line.size();
  if (n < kSpacedRowChars || n > kTxtLineMax || line[0] == ' ') return false;
  uint8_t out[128];
  size_t count = 0;
  uint32_t sum = 0;
  bool digits = true;
  const size_t end = DecodeRows(line.data(), 0, n, out, count, sum, digits);
  if (end != n || !digits || uint64_t{st.Position} + count > base::DataBuffer::kSize) return false;
  buf.Write(st.Position, std::span<const uint8_t>(out, count));
  Advance(st, count, sum);
  return true;
}

}  // namespace

bool TxtFileLine(const TextLine& line, base::DataBuffer& buf, LoadState& st) {
  ++st.Line;
  if (line.length == line.text.size() && ReadRows(line.text, buf, st)) return true;
  // Lines have been read over their length counted in 8 bits: a longer one would lose bytes.
  const uint8_t check = line.length > kTxtLineMax ? kRecordLongLine : CheckTxtLine(line.text);
  if (check != kRecordOk) {
    st.Refusal = check;
    return false;
  }
  if (ParseTxtLine(line.text, line.length, buf, st)) return true;
  // 'q' ends the file; a line that ends it otherwise has said why.
  if (st.Refusal == kRecordOk) st.Ended = true;
  return false;
}

bool LoadTxtFile(const std::string& path, base::DataBuffer& buf, LoadState& st,
                 std::string& error) {
  FileSource file;
  if (!file.Open(path, error)) return false;
  return ForEachFileLine(
      file, [&](const TextLine& line) { return TxtFileLine(line, buf, st); }, error);
}

void LoadTxtText(std::string_view text, base::DataBuffer& buf, LoadState& st) {
  ForEachLine(text, [&](const TextLine& line) { return TxtFileLine(line, buf, st); });
}

}  // namespace nx::data
