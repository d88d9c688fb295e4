/*
 * Converts strings between UTF-8 and GBK with iconv, collecting the output through a fixed chunk.
 * The two public functions differ only in direction, replacement and bad_step, the number of bytes
 * to skip after bad input, where 0 means one whole UTF-8 character.
 */
#include "base/text_codec.h"

#include <iconv.h>

#include <cerrno>

namespace nx::base {

namespace {

std::string Convert(std::string_view in, const char* to, const char* from,
                    std::string_view replacement, size_t bad_step) {
  iconv_t cd = iconv_open(to, from);
  // Without a converter the text passes through unconverted.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char chunk[4096];
  while (src_left > 0) {
    char* dst = chunk;
    size_t dst_left = sizeof chunk;
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(chunk, dst - chunk);
    if (r == static_cast<size_t>(-1)) {
      // The full chunk is already appended and src has moved on, so the next call simply
      // continues.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip the offending input and mark it.
      out += replacement;
      size_t step = bad_step;
      // For F0 9F 98 80, which GBK lacks, step grows to 4 and one '?' results, not four.
      if (errno == EILSEQ && bad_step == 0) {
        // One UTF-8 character: its lead byte and continuation bytes.
        step = 1;
        while (step < src_left && (static_cast<unsigned char>(src[step]) & 0xC0) == 0x80) ++step;
      }
      if (step > src_left) step = src_left;
      src += step;
      src_left -= step;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string ToGbk(std::string_view utf8) {
  return Convert(utf8, "GBK", "UTF-8", "?", 0);
}

std::string FromGbk(std::string_view gbk) {
  return Convert(gbk, "UTF-8", "GBK", "\xEF\xBF\xBD", 1);
}

}  // namespace nx::base
