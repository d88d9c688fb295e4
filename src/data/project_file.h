// Project files (.QRP): the whole set-up, options and data of the chip range in one file.
// Strings are masked, the data are XORed with two per-file keys, and random filler
// stands between the sections.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "session/session.h"

namespace nx::data {

// Files written with other values cannot be exchanged with other installations.
inline constexpr uint8_t PrjStringMask = 0x5A;
inline constexpr uint8_t PrjStringTopBit = 0x80;
// A key drawn as 0 would leave its bytes plain.
inline constexpr uint8_t PrjKey1ForZero = 0x6B;
inline constexpr uint8_t PrjKey2ForZero = 0xD3;

inline constexpr const char* kPrjSignature = "VarnixPJV1-NX";
inline constexpr const char* kPrjDataSection = "MAINFL";

// The mask of a string's characters, from the low byte of its length.
constexpr uint8_t PrjStringMaskFor(uint16_t length) {
  return static_cast<uint8_t>(((length & 0xFF) ^ PrjStringMask) | PrjStringTopBit);
}

// Pairs of the data section for a chip range [s, e]: pair k holds bytes 2s + 2k and
// 2s + 2k + 1.
uint64_t PrjPairCount(uint32_t start, uint32_t end);

// A project file as it is built, all of it in memory, so that it reaches the disk whole.
using PrjSink = std::vector<uint8_t>;
void WritePrjByte(PrjSink& out, uint8_t v);
void WritePrjWord(PrjSink& out, uint16_t v);
void WritePrjDWord(PrjSink& out, uint32_t v);
// `text` is in the file's 8-bit code page; at most 65535 characters are kept.
void WritePrjString(PrjSink& out, std::string_view text);

// A project file read front to back in large blocks.
class PrjSource {
 public:
  PrjSource() = default;
  ~PrjSource();
  PrjSource(const PrjSource&) = delete;
  PrjSource& operator=(const PrjSource&) = delete;

  bool Open(const std::string& path);
  void Close();
  // False at the end of the file or on a read error; `Error()` then says which.
  bool Read(void* out, size_t n);
  bool ReadByte(uint8_t& v) { return Read(&v, 1); }
  bool ReadWord(uint16_t& v);
  bool ReadDWord(uint32_t& v);
  bool Skip(size_t n);
  // Whether `n` more bytes are there to read, as the file's length tells before they are
  // read; false with `Error()` set when the file ends before them.
  bool Holds(uint64_t n);
  // Where the next byte is read from, and a return there.
  int64_t Tell();
  bool SeekTo(int64_t at);
  const std::string& Error() const { return error_; }

 private:
  bool Fill();
  void SystemError();
  void CutShort();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
  size_t len_ = 0;
  std::string error_;
};

// The string's characters in the file's code page; false when the file ends inside it.
bool ReadPrjString(PrjSource& in, std::string& text);

// The whole project into `out` (cleared first).
void BuildProjectFile(session::Session& s, PrjSink& out);
// Writes the file whole or not at all; false with `error` set when it cannot be written.
bool WriteProjectFile(session::Session& s, const std::string& path, std::string& error);
// Reads a project back into the session and its controls, all of it or, for a file that
// cannot be read to its end, is not a project, holds fields no save gives or data that
// differ from its checksums, none of it (the reason in a box or a log line, or both). True
// when it was applied. `at`: where the project starts in a file that holds it as its tail.
// `checked`, when given, runs once the project passed its checks and before anything of it
// is applied: false refuses it there, with no box or line (the caller says why).
bool ReadProjectFile(session::Session& s, const std::string& path, int64_t at = 0,
                     const std::function<bool()>& checked = {});

// "Project" > "保存为Quorix工程文件" and "打开Quorix工程文件".
void SaveToQuorixProjectClick(session::Session& s);
void LoadFromQuorixProjectClick(session::Session& s);

}  // namespace nx::data
