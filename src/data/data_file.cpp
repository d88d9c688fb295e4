/*
 * Loads a data file into the session's buffer and records its address range and byte sum.
 * OpenDataFile erases the buffer and names the source, then LoadDataFile resets the ranges and
 * chooses by extension between a text loader, run through LoadText, and the raw copy in
 * LoadBinFile. Both routes add to FileAccSum and report bytes that did not fit the chip through
 * LeftOut. Any failure comes back as false, and OpenDataFile then drops the loaded data.
 */
#include "data/data_file.h"

#include <algorithm>
#include <filesystem>

#include "base/file_io.h"
#include "base/text_format.h"
#include "chips/chip_catalogue.h"
#include "data/data_summary.h"
#include "data/data_texts.h"
#include "data/line_reader.h"
#include "data/range_sums.h"
#include "data/record_loaders.h"
#include "session/log_lines.h"

namespace nx::data {

namespace {

constexpr size_t kBinChunk = 65536;

// S19, S28, S37, SREC and the like are Motorola S-records, not images of their text.
bool IsSRecordExtension(const std::string& ext) {
  // The dot is ext[0], so this tests the first letter after it; the extension must already be in
  // upper case.
  return ext.size() >= 2 && ext[1] == 'S';
}

using TextLoader = bool (*)(const std::string&, base::DataBuffer&, LoadState&, std::string&);

std::string RefusalReason(uint8_t code, char mark) {
  switch (code) {
    case kRecordNoMark:
      return base::Format(text::kRefusedNoMark, mark);
    case kRecordBadExtended:
      return std::string(text::kRefusedBadExtended);
    case kRecordBadSum:
      return std::string(text::kRefusedBadSum);
    case kRecordBadType:
      return std::string(text::kRefusedBadType);
    case kRecordBeyondBuffer:
      return std::string(text::kRefusedBeyondBuffer);
    case kRecordBadDigit:
      return std::string(text::kRefusedBadDigit);
    case kRecordOddDigits:
      return std::string(text::kRefusedOddDigits);
    case kRecordLongLine:
      return std::string(text::kRefusedLongLine);
    default:
      return std::string(text::kRefusedShort);
  }
}

// In the box and in the log, so that the log of a run shows why nothing was programmed.
void RefuseLoad(session::Session& s, const std::string& message) {
  s.ui.ErrorBox(message);
  session::AddInfoLine(s, message, session::LineKind::Failure);
}

// A load can fail three ways: the loader itself fails, a record is refused, or nothing was stored.
// The file's start and end are written only once all three are ruled out, while FileAccSum has by
// then already grown. `mark` serves only the refusal text.
bool LoadText(session::Session& s, const std::string& path, TextLoader loader, char mark, bool txt,
              LeftOut* left_out) {
  LoadState st;
  st.Limit = s.Chip.ChipFullSize;
  std::string error;
  const bool ok = loader(path, s.Data.DataBuf, st, error);
  s.Data.FileAccSum += st.AccSum;
  if (!ok) {
    s.ui.ErrorBox(error);
    return false;
  }
  if (st.Refusal != kRecordOk) {
    RefuseLoad(
        s, base::Format(text::kLoadRefused, path.c_str(), static_cast<unsigned long long>(st.Line),
                        RefusalReason(st.Refusal, mark).c_str()));
    return false;
  }
  if (st.Stored == 0) {
    RefuseLoad(s, base::Format(text::kLoadEmpty, path.c_str()));
    return false;
  }
  s.Data.FileStartAdr = st.Start;
  // A TXT file's end is fixed whatever its last record, so OpenDataFile gives it a FileDataLen of
  // 0x10000.
  s.Data.FileEndAdr = txt ? 0xFFFF : st.End;
  if (left_out) *left_out = {st.Beyond, st.BeyondFrom};
  return true;
}

}  // namespace

// Works on the file name alone, so a dot in a directory name does not count. The last dot decides:
// "fw.v2.hex" gives ".HEX". A name without a dot gives an empty string, which LoadDataFile treats
// as a binary image.
std::string UpperExtension(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return ext;
}

void ResetChipRange(session::Session& s) {
  auto& chip = s.Chip;
  chip.ChipSizeKB = chip.ChipSize >= 1024 ? chip.ChipFullSize >> 10 : 0;
  s.Data.ChipStartAdr = 0;
  s.Data.ChipEndAdr = chip.ChipFullSize - 1;
}

// On entry `end` is the chip's last address; on success it is the last address the file fills,
// lowered only when the file is no larger than the chip.
bool LoadBinFile(session::Session& s, const std::string& path, uint32_t& end, LeftOut* left_out) {
  FileSource file;
  std::string error;
  if (!base::MayOpen(path, error)) {
    s.ui.ErrorBox(error);
    return false;
  }
  if (!file.Open(path, error)) {
    s.ui.InfoBox(text::kReadFileDataError);
    return false;
  }
  const int64_t size = std::max<int64_t>(file.Length(), 0);
  if (size == 0) {
    RefuseLoad(s, base::Format(text::kLoadEmpty, path.c_str()));
    return false;
  }
  // end + 1 is ChipFullSize, 0 when no chip is chosen.
  const uint64_t room = static_cast<uint32_t>(end + 1);
  uint64_t count;
  // For a chip of 1024 bytes, a file of 1500 copies 1024, reports 476 left out from address 1024
  // and keeps end at 1023; a file of 1000 lowers end to 999. With no chip, room is 0 and the whole
  // file is left out.
  if (room < static_cast<uint64_t>(size)) {
    count = room;
    if (left_out) *left_out = {static_cast<uint64_t>(size) - room, static_cast<uint32_t>(room)};
  } else {
    count = static_cast<uint64_t>(size);
    end = static_cast<uint32_t>(count - 1);
  }
  auto& buf = s.Data.DataBuf;
  uint64_t offset = 0;
  while (offset < count) {
    // Span clips the chunk to the buffer, so the read cannot write past its end.
    const auto dst = buf.Span(offset, std::min<uint64_t>(kBinChunk, count - offset));
    if (dst.empty()) break;
    const long n = file.Read(reinterpret_cast<char*>(dst.data()), dst.size(), error);
    // Ending before `count` bytes is a failure too, not just a read error; chunks already copied
    // stay in the buffer for the caller to discard.
    if (n <= 0) {
      s.ui.InfoBox(text::kReadFileDataError);
      return false;
    }
    s.Data.FileAccSum += SumRange(dst.first(static_cast<size_t>(n))).Acc32;
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// The defaults must be set before a loader runs: FileAccSum is only added to, LoadBinFile takes
// its room from FileEndAdr, and left_out is not written on every path.
bool LoadDataFile(session::Session& s, const std::string& path, LeftOut* left_out) {
  auto& d = s.Data;
  d.FileStartAdr = 0;
  d.FileEndAdr = s.Chip.ChipFullSize - 1;
  d.FileAccSum = 0;
  const std::string ext = UpperExtension(path);
  ResetChipRange(s);
  if (left_out) *left_out = {};
  if (ext == ".HEX") return LoadText(s, path, LoadIntelHex, ':', false, left_out);
  if (ext == ".TXT") return LoadText(s, path, LoadTxtFile, '@', true, left_out);
  if (IsSRecordExtension(ext)) return LoadText(s, path, LoadSRecordFile, 'S', false, left_out);
  return LoadBinFile(s, path, d.FileEndAdr, left_out);
}

void FileOpenBtnClick(session::Session& s) {
  seams::FileFilter filter{text::kOpenFilter, "", "", text::kOpenFilterIndex};
  const auto path = s.ui.OpenFile(filter);
  if (path) OpenDataFile(s, *path);
}

bool OpenDataFile(session::Session& s, const std::string& path) {
  auto& d = s.Data;
  // Erasing first makes addresses the file does not cover read as 0xFF instead of keeping the
  // previous file's bytes.
  d.DataBuf.FillAll(base::DataBuffer::kErased);
  s.DataLoaded = 1;
  s.Ctl.ProductEditX.Text = path;
  d.DataFileName = std::filesystem::path(path).filename().string();
  s.Rec.DataSource = d.DataFileName;
  session::AddInfoLine(s, base::Format(text::kLoadObjectFile, path.c_str()));
  LeftOut left;
  if (!LoadDataFile(s, path, &left)) {
    // What the buffer holds now is not the file: nothing may be programmed from it.
    session::DropLoadedData(s);
    return false;
  }
  // The length counts from address 0, not from FileStartAdr: a file covering 0x100 to 0x1FF gives
  // 0x200.
  d.FileDataLen = d.FileEndAdr + 1;
  session::AddDirectLine(s, " ");
  session::AddInfoLine(s, base::Format(text::kFileStart, d.FileStartAdr));
  session::AddInfoLine(s, base::Format(text::kFileEnd, d.FileEndAdr));
  session::AddInfoLine(s, base::Format(text::kFileAccSum, d.FileAccSum));
  // Bytes beyond the chip are only a warning; the load still succeeds with the part that fits.
  if (left.Bytes > 0) {
    session::AddInfoLine(
        s, base::Format(text::kBeyondChip, static_cast<unsigned long long>(left.Bytes), left.From),
        session::LineKind::Warning);
  }
  if (s.Chip.ChipFamily == chips::kFamilyDataFlash) {
    RepackDataFlash(s);
  } else {
    ShowDataSummary(s);
  }
  return true;
}

}  // namespace nx::data
