// Text files line by line, as the loaders read them: a line ends at LF, CR LF or a lone
// CR, and the terminator is not part of it. The file is read in large blocks, and a line
// never costs more memory than its first kLineKeep characters, however long it is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nx::data {

inline constexpr size_t kLineKeep = 4096;
inline constexpr size_t kReadBlock = 1u << 20;

struct TextLine {
  std::string_view text;  // the line, or at least its first kLineKeep characters
  uint64_t length;        // the whole line's length
};

// The first CR or LF in [p, end), or end.
const char* FindLineEnd(const char* p, const char* end);

// Calls f(TextLine) for each line of `text` until f returns false.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* e = FindLineEnd(p, end);
    if (!f(TextLine{std::string_view(p, static_cast<size_t>(e - p)),
                    static_cast<uint64_t>(e - p)})) {
      return;
    }
    if (e == end) return;
    p = e + ((*e == '\r' && e + 1 < end && e[1] == '\n') ? 2 : 1);
  }
}

// Reads blocks of a file for ForEachFileLine.
class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // Bytes read into `out` (0 at the end of the file), or -1 with `error` set.
  virtual long Read(char* out, size_t size, std::string& error) = 0;
};

// Calls f(TextLine) for each line of the source until f returns false. False when a
// read fails (`error` then holds the reason); the lines before it have been handed over.
template <class F>
bool ForEachFileLine(BlockSource& src, F&& f, std::string& error, size_t block = kReadBlock) {
  std::vector<char> buf(std::max<size_t>(block, 1));
  std::string carry;  // the start of a line that runs past the block
  uint64_t carry_len = 0;
  bool in_line = false;
  bool skip_lf = false;  // a block ended just after a CR
  for (;;) {
    const long n = src.Read(buf.data(), buf.size(), error);
    if (n < 0) return false;
    if (n == 0) break;
    const char* p = buf.data();
    const char* end = p + n;
    if (skip_lf) {
      skip_lf = false;
      if (*p == '\n') ++p;
    }
    while (p < end) {
      const char* e = FindLineEnd(p, end);
      const auto len = static_cast<size_t>(e - p);
      if (e == end) {
        carry.append(p, std::min(len, kLineKeep - std::min(kLineKeep, carry.size())));
        carry_len += len;
        in_line = true;
        break;
      }
      bool go_on;
      if (in_line) {
        carry.append(p, std::min(len, kLineKeep - std::min(kLineKeep, carry.size())));
        go_on = f(TextLine{carry, carry_len + len});
        carry.clear();
        carry_len = 0;
        in_line = false;
      } else {
        go_on = f(TextLine{std::string_view(p, len), len});
      }
      if (!go_on) return true;
      if (*e == '\r') {
        if (e + 1 == end) skip_lf = true;
        p = e + ((e + 1 < end && e[1] == '\n') ? 2 : 1);
      } else {
        p = e + 1;
      }
    }
  }
  if (in_line) f(TextLine{carry, carry_len});
  return true;
}

// A file opened for reading; Read fills blocks from it.
class FileSource : public BlockSource {
 public:
  FileSource() = default;
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  bool Open(const std::string& path, std::string& error);
  long Read(char* out, size_t size, std::string& error) override;
  // The file's length in bytes; -1 when unknown.
  int64_t Length() const;

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace nx::data
