// The text loaders: Intel HEX, Motorola S-records and address-marked hex text (TI-TXT).
// Each stores into the data buffer and reports the range it wrote and the byte sum.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/data_buffer.h"
#include "data/line_reader.h"

namespace nx::data {

// Result codes of ParseHexRecord and ParseSRecord: 0 reads on, an end record ends the load,
// anything else refuses the file.
inline constexpr uint8_t kRecordOk = 0;
inline constexpr uint8_t kRecordNoMark = 1;       // no ':' (or 'S') at the start
inline constexpr uint8_t kRecordEnd = 2;          // S7, S8, S9
inline constexpr uint8_t kRecordBadExtended = 3;  // extended address with a nonzero address field
inline constexpr uint8_t kRecordBadSum = 4;
inline constexpr uint8_t kRecordBadType = 5;
inline constexpr uint8_t kRecordBeyondBuffer = 6;  // nothing of the record is stored
inline constexpr uint8_t kRecordShort = 7;         // the line ends before its record does
inline constexpr uint8_t kRecordBadDigit = 8;      // a character that is no hex digit
// TI-TXT lines only.
inline constexpr uint8_t kRecordOddDigits = 9;  // a byte of one digit
inline constexpr uint8_t kRecordLongLine = 10;  // longer than kTxtLineMax

inline constexpr uint32_t kNoStart = 0xFFFFFFFF;
inline constexpr uint64_t kTxtLineMax = 255;

// What a text load has reached; the loader copies Start and End to the file range.
struct LoadState {
  uint32_t ExtendedBase = 0;
  uint32_t Start = kNoStart;
  uint32_t End = 0;
  uint32_t AccSum = 0;    // added to, never reset here
  uint32_t Position = 0;  // TI-TXT: where the next byte goes
  // A file that is not wholly read is refused: why (a result code) and on which line.
  uint8_t Refusal = kRecordOk;
  uint64_t Line = 0;    // the line read last, from 1
  uint64_t Stored = 0;  // data bytes stored
  // Bytes stored at or above Limit (the chip's size), which the chip range leaves out.
  uint64_t Limit = std::numeric_limits<uint64_t>::max();
  uint64_t Beyond = 0;
  uint32_t BeyondFrom = kNoStart;  // the lowest of them
  // The file's end record (Intel HEX type 01, S7/S8/S9, TI-TXT 'q') was read: a file without
  // one may have been cut short.
  bool Ended = false;
};

uint8_t ParseHexRecord(std::string_view line, base::DataBuffer& buf, LoadState& st);
uint8_t ParseSRecord(std::string_view line, base::DataBuffer& buf, LoadState& st);
// False when the line ends the load: 'q', or a byte beyond the buffer (Refusal then set).
bool ParseTxtLine(std::string_view line, uint64_t length, base::DataBuffer& buf, LoadState& st);

// One line of a file: false when it ends the load, an end record or a refused line (Refusal
// and Line then tell which and why). Blank lines are passed over.
bool HexFileLine(const TextLine& line, base::DataBuffer& buf, LoadState& st);
bool SRecordFileLine(const TextLine& line, base::DataBuffer& buf, LoadState& st);
bool TxtFileLine(const TextLine& line, base::DataBuffer& buf, LoadState& st);

// The loaders over a whole file; false with `error` set when it cannot be opened or read.
// The range in `st` holds what was reached either way; a refused line sets st.Refusal.
bool LoadIntelHex(const std::string& path, base::DataBuffer& buf, LoadState& st,
                  std::string& error);
bool LoadSRecordFile(const std::string& path, base::DataBuffer& buf, LoadState& st,
                     std::string& error);
bool LoadTxtFile(const std::string& path, base::DataBuffer& buf, LoadState& st, std::string& error);

// The same over text in memory.
void LoadIntelHexText(std::string_view text, base::DataBuffer& buf, LoadState& st);
void LoadSRecordText(std::string_view text, base::DataBuffer& buf, LoadState& st);
void LoadTxtText(std::string_view text, base::DataBuffer& buf, LoadState& st);

}  // namespace nx::data
