#include "data/hex_decode.h"

#include <cstring>

#include "data/hex_digits.h"

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#define NX_DATA_X86 1
#endif

namespace nx::data {

#if defined(NX_DATA_X86)
namespace {

// HexDigitValue of 16 characters: (c | 0x20) - 'a' + 10 for 'A'..'Z' and 'a'..'z', else
// c - '0'. The lanes of `digits` that do not hold a hex digit are cleared: those where
// c - '0' is not below 10 nor (c | 0x20) - 'a' below 6.
inline __m128i DigitValues(__m128i c, __m128i& digits) {
  const __m128i d = _mm_sub_epi8(c, _mm_set1_epi8('0'));
  const __m128i l = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
  const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(l, _mm_set1_epi8(25)), l);
  digits =
      _mm_and_si128(digits, _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d),
                                         _mm_cmpeq_epi8(_mm_min_epu8(l, _mm_set1_epi8(5)), l)));
  return _mm_or_si128(_mm_and_si128(letter, _mm_add_epi8(l, _mm_set1_epi8(10))),
                      _mm_andnot_si128(letter, d));
}

// Bytes from characters, one per 16-bit lane: (high << 4) + low, modulo 256.
inline __m128i PairValues(__m128i c, __m128i& digits) {
  const __m128i v = DigitValues(c, digits);
  const __m128i t = _mm_add_epi16(_mm_slli_epi16(v, 4), _mm_srli_epi16(v, 8));
  return _mm_and_si128(t, _mm_set1_epi16(0x00FF));
}

inline __m128i Load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Picks lanes of three overlapping 16-character loads at 0, 16 and 31.
__attribute__((target("ssse3"))) inline __m128i Gather(__m128i a, __m128i b, __m128i c,
                                                       const int8_t (&m)[3][16]) {
  const auto mask = [](const int8_t* v) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
  };
  return _mm_or_si128(
      _mm_or_si128(_mm_shuffle_epi8(a, mask(m[0])), _mm_shuffle_epi8(b, mask(m[1]))),
      _mm_shuffle_epi8(c, mask(m[2])));
}

// A negative index makes the shuffle write 0, so the three picks can be joined by OR.
constexpr int8_t Z = -128;
// High digits at 3k, low digits at 3k + 1, blanks at 3k + 2 (k < 15).
constexpr int8_t kHigh[3][16] = {{0, 3, 6, 9, 12, 15, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},
                                 {Z, Z, Z, Z, Z, Z, 2, 5, 8, 11, 14, Z, Z, Z, Z, Z},
                                 {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 2, 5, 8, 11, 14}};
constexpr int8_t kLow[3][16] = {{1, 4, 7, 10, 13, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},
                                {Z, Z, Z, Z, Z, 0, 3, 6, 9, 12, 15, Z, Z, Z, Z, Z},
                                {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 3, 6, 9, 12, 15}};
constexpr int8_t kBlank[3][16] = {{2, 5, 8, 11, 14, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},
                                  {Z, Z, Z, Z, Z, 1, 4, 7, 10, 13, Z, Z, Z, Z, Z, Z},
                                  {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 1, 4, 7, 10, 13, Z}};

__attribute__((target("ssse3"))) bool DecodeSpacedRowSsse3(const char* src, uint8_t* dst,
                                                           uint32_t& sum, bool& all_digits) {
  const auto load = [](const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const __m128i a = load(src), b = load(src + 16), c = load(src + 31);
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i high = Gather(a, b, c, kHigh);
  const __m128i low = Gather(a, b, c, kLow);
  // Lane 15 of the blanks is empty and must read 0.
  const __m128i blanks_expected = _mm_srli_si128(blank, 1);
  const __m128i ok =
      _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(high, blank), _mm_cmpeq_epi8(low, blank)),
                       _mm_cmpeq_epi8(Gather(a, b, c, kBlank), blanks_expected));
  if (_mm_movemask_epi8(ok) != 0xFFFF) return false;
  __m128i digits = _mm_set1_epi8(-1);
  const __m128i high_values = DigitValues(high, digits);
  const __m128i low_values = DigitValues(low, digits);
  if (_mm_movemask_epi8(digits) != 0xFFFF) all_digits = false;
  const __m128i bytes =
      _mm_add_epi8(_mm_and_si128(_mm_slli_epi16(high_values, 4), _mm_set1_epi8(-16)), low_values);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), bytes);
  const __m128i s = _mm_sad_epu8(bytes, _mm_setzero_si128());
  sum += static_cast<uint32_t>(_mm_cvtsi128_si32(s) + _mm_extract_epi16(s, 4));
  return true;
}

}  // namespace
#endif

uint32_t DecodeHexBytes(const char* src, size_t n, uint8_t* dst, bool& all_digits) {
  uint32_t sum = 0;
  size_t i = 0;
#if defined(NX_DATA_X86)
  const __m128i zero = _mm_setzero_si128();
  __m128i acc = zero;
  __m128i digits = _mm_set1_epi8(-1);
  for (; i + 16 <= n; i += 16) {
    const __m128i a = PairValues(Load16(src + 2 * i), digits);
    const __m128i bytes = _mm_packus_epi16(a, PairValues(Load16(src + 2 * i + 16), digits));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), bytes);
    acc = _mm_add_epi64(acc, _mm_sad_epu8(bytes, zero));
  }
  if (i + 8 <= n) {
    const __m128i bytes = _mm_packus_epi16(PairValues(Load16(src + 2 * i), digits), zero);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), bytes);
    acc = _mm_add_epi64(acc, _mm_sad_epu8(bytes, zero));
    i += 8;
  }
  if (i + 4 <= n) {
    // Eight characters; the upper lanes hold zeros, which are no digits and no bytes.
    __m128i upper_ok = _mm_set1_epi8(-1);
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 2 * i));
    const __m128i bytes = _mm_packus_epi16(PairValues(c, upper_ok), zero);
    digits = _mm_and_si128(digits, _mm_unpacklo_epi64(upper_ok, _mm_set1_epi8(-1)));
    const int word = _mm_cvtsi128_si32(bytes);
    std::memcpy(dst + i, &word, 4);
    acc = _mm_add_epi64(acc, _mm_sad_epu8(_mm_cvtsi32_si128(word), zero));
    i += 4;
  }
  sum = static_cast<uint32_t>(_mm_cvtsi128_si32(acc)) +
        static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(acc, acc)));
  if (_mm_movemask_epi8(digits) != 0xFFFF) all_digits = false;
#endif
  unsigned not_hex = 0;
  for (; i < n; ++i) {
    const auto high = static_cast<uint8_t>(src[2 * i]);
    const auto low = static_cast<uint8_t>(src[2 * i + 1]);
    not_hex |= detail::kNotHex[high] | detail::kNotHex[low];
    const auto b =
        static_cast<uint8_t>((detail::kDigitValue[high] << 4) + detail::kDigitValue[low]);
    dst[i] = b;
    sum += b;
  }
  if (not_hex != 0) all_digits = false;
  return sum;
}

// The same rule a character at a time, where the vector instructions are missing: the layout
// and the digits are gathered over the row and tested once.
bool detail::DecodeSpacedRowPortable(const char* src, uint8_t* dst, uint32_t& sum,
                                     bool& all_digits) {
  uint8_t row[16];
  unsigned misplaced = 0;
  unsigned not_hex = 0;
  uint32_t row_sum = 0;
  for (size_t k = 0; k < 16; ++k) {
    const char high = src[3 * k];
    const char low = src[3 * k + 1];
    misplaced |= static_cast<unsigned>(high == ' ') | static_cast<unsigned>(low == ' ');
    if (k < 15) misplaced |= static_cast<unsigned>(src[3 * k + 2] != ' ');
    not_hex |=
        detail::kNotHex[static_cast<uint8_t>(high)] | detail::kNotHex[static_cast<uint8_t>(low)];
    row[k] = HexByteValue(high, low);
    row_sum += row[k];
  }
  if (misplaced != 0) return false;
  std::memcpy(dst, row, sizeof row);
  sum += row_sum;
  if (not_hex != 0) all_digits = false;
  return true;
}

bool DecodeSpacedRow(const char* src, uint8_t* dst, uint32_t& sum, bool& all_digits) {
#if defined(NX_DATA_X86)
  static const bool has_ssse3 = __builtin_cpu_supports("ssse3");
  if (has_ssse3) return DecodeSpacedRowSsse3(src, dst, sum, all_digits);
#endif
  return detail::DecodeSpacedRowPortable(src, dst, sum, all_digits);
}

}  // namespace nx::data
