// The frame check value and the byte sums, fast forms.
//
// FrameCheck16 is linear over GF(2): reading the 16-bit register as a polynomial
// (bit k is x^(15-k)), each step is v = x*v + b mod p with
// p = x^16 + x^14 + x^11 + x^6 + x^4 + x, the 0x4A12 feedback. Over a block of k bytes
// this unrolls to v' = x^k*v + sum(x^(k-1-i) * b_i). Laid out in a (16+k)-bit word whose
// bit q stands for x^(15+k-q), that sum is v ^ ((b_0 << 0 ^ b_1 << 1 ^ ... ) << 1): each
// byte shifted by its index. The top k bits of that word (its low k bits) are reduced with
// tables, the rest is already the register. The shifted XOR of 8 bytes is built in three
// masked shift steps, for 16 bytes at once with SSE2.
#include "base/frame_sums.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) && defined(__SSE2__) && !defined(NX_CODEC_PORTABLE)
#include <immintrin.h>
#define NX_CODEC_X86 1
#endif

namespace nx::base {

namespace {

constexpr uint16_t kFeedback = 0x4A12;
constexpr size_t kFoldBytes = 32;

constexpr uint16_t ShiftOnce(uint16_t v) {
  return static_cast<uint16_t>((v >> 1) ^ ((v & 1) ? kFeedback : 0));
}

// kFold[t][b]: the register value of the byte b at bits 8t .. 8t+7 of the folded word,
// i.e. bit q contributes x^(47-q) mod p = ShiftOnce applied (32 - q) times to 1.
using FoldTables = std::array<std::array<uint16_t, 256>, kFoldBytes / 8>;

constexpr FoldTables MakeFoldTables() {
  std::array<uint16_t, kFoldBytes + 1> basis{};
  basis[0] = 1;
  for (size_t j = 1; j <= kFoldBytes; ++j) basis[j] = ShiftOnce(basis[j - 1]);
  FoldTables t{};
  for (size_t part = 0; part < t.size(); ++part) {
    for (size_t b = 0; b < 256; ++b) {
      uint16_t v = 0;
      for (size_t r = 0; r < 8; ++r) {
        if (b & (size_t{1} << r)) v ^= basis[kFoldBytes - (8 * part + r)];
      }
      t[part][b] = v;
    }
  }
  return t;
}

constexpr FoldTables kFold = MakeFoldTables();

#ifdef NX_CODEC_X86
// XOR of the 16 bytes at p, byte i shifted left by i bits (23 bits wide).
inline uint64_t Spread16(const uint8_t* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i c = _mm_xor_si128(_mm_and_si128(x, _mm_set1_epi16(0x00FF)),
                                  _mm_and_si128(_mm_srli_epi16(x, 7), _mm_set1_epi16(0x01FE)));
  const __m128i d = _mm_xor_si128(_mm_and_si128(c, _mm_set1_epi32(0xFFFF)),
                                  _mm_and_si128(_mm_srli_epi32(c, 14), _mm_set1_epi32(0x7FC)));
  const __m128i e = _mm_xor_si128(_mm_and_si128(d, _mm_set1_epi64x(0xFFFFFFFF)),
                                  _mm_and_si128(_mm_srli_epi64(d, 28), _mm_set1_epi64x(0x7FF0)));
  // The upper lane's 15 bits land 8 bits above the lower lane's.
  return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_xor_si128(e, _mm_srli_si128(e, 7))));
}
#else
inline uint64_t LoadLE64(const uint8_t* p) {
  uint64_t w = 0;
  for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];
  return w;
}

// XOR of the 8 bytes of w, byte i shifted left by i bits (15 bits wide).
inline uint64_t Spread8(uint64_t w) {
  const uint64_t c = (w & 0x00FF00FF00FF00FFull) ^ ((w >> 7) & 0x01FE01FE01FE01FEull);
  const uint64_t d = (c & 0x0000FFFF0000FFFFull) ^ ((c >> 14) & 0x000007FC000007FCull);
  return (d & 0xFFFFFFFFull) ^ ((d >> 28) & 0x7FF0ull);
}

inline uint64_t Spread16(const uint8_t* p) {
  return Spread8(LoadLE64(p)) ^ (Spread8(LoadLE64(p + 8)) << 8);
}
#endif

uint16_t FrameCheckRun(const uint8_t* p, size_t n) {
  uint64_t v = 0;
  for (; n >= kFoldBytes; p += kFoldBytes, n -= kFoldBytes) {
    const uint64_t w = v ^ ((Spread16(p) ^ (Spread16(p + 16) << 16)) << 1);
    v = (w >> 32) ^ kFold[0][w & 0xFF] ^ kFold[1][(w >> 8) & 0xFF] ^ kFold[2][(w >> 16) & 0xFF] ^
        kFold[3][(w >> 24) & 0xFF];
  }
  uint16_t r = static_cast<uint16_t>(v);
  for (; n > 0; ++p, --n) r = static_cast<uint16_t>(ShiftOnce(r) ^ *p);
  return r;
}

#ifdef NX_CODEC_X86
__attribute__((target("avx2"))) uint64_t ByteSumAvx2(const uint8_t* p, size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
  for (; n >= 128; p += 128, n -= 128) {
    const auto* q = reinterpret_cast<const __m256i*>(p);
    a0 = _mm256_add_epi64(a0, _mm256_sad_epu8(_mm256_loadu_si256(q), zero));
    a1 = _mm256_add_epi64(a1, _mm256_sad_epu8(_mm256_loadu_si256(q + 1), zero));
    a2 = _mm256_add_epi64(a2, _mm256_sad_epu8(_mm256_loadu_si256(q + 2), zero));
    a3 = _mm256_add_epi64(a3, _mm256_sad_epu8(_mm256_loadu_si256(q + 3), zero));
  }
  const __m256i a = _mm256_add_epi64(_mm256_add_epi64(a0, a1), _mm256_add_epi64(a2, a3));
  const __m128i h = _mm_add_epi64(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
  uint64_t s = static_cast<uint64_t>(_mm_cvtsi128_si64(h)) +
               static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(h, h)));
  for (; n > 0; ++p, --n) s += *p;
  return s;
}

uint64_t ByteSumSse2(const uint8_t* p, size_t n) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
  for (; n >= 64; p += 64, n -= 64) {
    const auto* q = reinterpret_cast<const __m128i*>(p);
    a0 = _mm_add_epi64(a0, _mm_sad_epu8(_mm_loadu_si128(q), zero));
    a1 = _mm_add_epi64(a1, _mm_sad_epu8(_mm_loadu_si128(q + 1), zero));
    a2 = _mm_add_epi64(a2, _mm_sad_epu8(_mm_loadu_si128(q + 2), zero));
    a3 = _mm_add_epi64(a3, _mm_sad_epu8(_mm_loadu_si128(q + 3), zero));
  }
  const __m128i h = _mm_add_epi64(_mm_add_epi64(a0, a1), _mm_add_epi64(a2, a3));
  uint64_t s = static_cast<uint64_t>(_mm_cvtsi128_si64(h)) +
               static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(h, h)));
  for (; n > 0; ++p, --n) s += *p;
  return s;
}

uint64_t ByteSumRun(const uint8_t* p, size_t n) {
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  return has_avx2 ? ByteSumAvx2(p, n) : ByteSumSse2(p, n);
}
#else
uint64_t ByteSumRun(const uint8_t* p, size_t n) {
  uint64_t s = 0;
  for (; n > 0; ++p, --n) s += *p;
  return s;
}
#endif

// Clips the inclusive range [start, end] to `size` bytes; false when nothing is left.
bool ClipRange(size_t size, uint64_t start, uint64_t& end) {
  if (end < start || start >= size) return false;
  end = std::min<uint64_t>(end, size - 1);
  return true;
}

}  // namespace

uint16_t FrameCheck16(std::span<const uint8_t> bytes, uint64_t start, uint64_t end) {
  if (start > 0xFFFFFF || !ClipRange(bytes.size(), start, end)) return 0;
  return FrameCheckRun(bytes.data() + start, static_cast<size_t>(end - start + 1));
}

uint16_t NegSum16(std::span<const uint8_t> bytes, uint64_t start, uint64_t end) {
  if (start > 0xFFFFFF) return 0;
  uint64_t s = 0;
  if (ClipRange(bytes.size(), start, end)) {
    s = ByteSumRun(bytes.data() + start, static_cast<size_t>(end - start + 1));
  }
  return static_cast<uint16_t>(0x10000 - (s & 0xFFFF));
}

uint32_t ByteSum32(std::span<const uint8_t> bytes, uint64_t start, uint64_t end) {
  if (!ClipRange(bytes.size(), start, end)) return 0;
  return static_cast<uint32_t>(
      ByteSumRun(bytes.data() + start, static_cast<size_t>(end - start + 1)));
}

}  // namespace nx::base
