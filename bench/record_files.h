// Text of a binary image as Intel HEX (32-byte records, a type-04 record every 64 KiB),
// S3 records of 32 bytes and TI-TXT (16 bytes a line), CRLF: the inputs of the loader
// benchmarks and of the instruction guard.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nxbench {

inline void Pairs(std::string& out, const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
}

inline void AddRecord(std::string& out, char mark, std::vector<uint8_t> head, const uint8_t* data,
                      size_t n, bool srec) {
  uint8_t sum = 0;
  for (uint8_t b : head) sum = static_cast<uint8_t>(sum + b);
  for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + data[i]);
  const uint8_t check = srec ? static_cast<uint8_t>(~sum) : static_cast<uint8_t>(-sum);
  out += mark;
  Pairs(out, head.data(), head.size());
  Pairs(out, data, n);
  Pairs(out, &check, 1);
  out += "\r\n";
}

// The image's length is a multiple of 32.
inline std::string IntelHexText(std::span<const uint8_t> img) {
  std::string t;
  t.reserve(img.size() * 5 / 2);
  for (uint32_t a = 0; a < img.size(); a += 32) {
    if ((a & 0xFFFF) == 0) {
      const uint8_t up[2] = {static_cast<uint8_t>(a >> 24), static_cast<uint8_t>(a >> 16)};
      AddRecord(t, ':', {2, 0, 0, 4}, up, 2, false);
    }
    AddRecord(t, ':', {32, static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a), 0},
              img.data() + a, 32, false);
  }
  t += ":00000001FF\r\n";
  return t;
}

inline std::string SRecordText(std::span<const uint8_t> img) {
  std::string t = "S0030000FC\r\n";
  t.reserve(img.size() * 5 / 2 + 64);
  for (uint32_t a = 0; a < img.size(); a += 32) {
    t += 'S';
    AddRecord(t, '3',
              {37, static_cast<uint8_t>(a >> 24), static_cast<uint8_t>(a >> 16),
               static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a)},
              img.data() + a, 32, true);
  }
  t += "S70500000000FA\r\n";
  return t;
}

inline std::string TiTxtText(std::span<const uint8_t> img) {
  std::string t = "@0000\r\n";
  t.reserve(img.size() * 13 / 4 + 64);
  static const char digits[] = "0123456789ABCDEF";
  for (uint32_t a = 0; a < img.size(); a += 16) {
    for (uint32_t j = 0; j < 16; ++j) {
      t += digits[img[a + j] >> 4];
      t += digits[img[a + j] & 15];
      t += j == 15 ? '\r' : ' ';
    }
    t += '\n';
  }
  t += "q\r\n";
  return t;
}

}  // namespace nxbench
