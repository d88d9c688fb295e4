// SLIP framing and the checks applied to decoded replies. Encoding and decoding scan
// 16 bytes at a time for the two special bytes and copy the runs between them.
#include "link/codec.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__SSE2__) && !defined(NX_CODEC_PORTABLE)
#include <immintrin.h>
#define NX_CODEC_X86 1
#endif

namespace nx::link {

namespace {

inline uint8_t* EncodeBytes(const uint8_t* p, const uint8_t* end, uint8_t* o) {
  for (; p < end; ++p) {
    const uint8_t b = *p;
    if (b == kFrameEnd || b == kFrameEsc) {
      *o++ = kFrameEsc;
      *o++ = b == kFrameEnd ? kFrameEscEnd : kFrameEscEsc;
    } else {
      *o++ = b;
    }
  }
  return o;
}

#ifdef NX_CODEC_X86
inline __m128i Load16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store16(uint8_t* p, __m128i x) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
}

// Encodes 16-byte blocks while at least 32 input bytes are left: a block may look 16 bytes
// past an escaped byte. `o` always has room, since the output holds 2n + 7 bytes.
const uint8_t* EncodeBlocks(const uint8_t* p, const uint8_t* end, uint8_t*& o) {
  const __m128i v_end = _mm_set1_epi8(static_cast<char>(kFrameEnd));
  const __m128i v_esc = _mm_set1_epi8(static_cast<char>(kFrameEsc));
  const __m128i v_esc_esc = _mm_set1_epi8(static_cast<char>(kFrameEscEsc));
  for (; end - p >= 32; p += 16) {
    if (end - p >= 48) {
      // Runs without a byte to escape go 32 bytes at a time.
      const __m128i y = Load16(p + 16);
      const __m128i x = Load16(p);
      const __m128i special =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, v_end), _mm_cmpeq_epi8(x, v_esc)),
                       _mm_or_si128(_mm_cmpeq_epi8(y, v_end), _mm_cmpeq_epi8(y, v_esc)));
      if (_mm_movemask_epi8(special) == 0) {
        Store16(o, x);
        Store16(o + 16, y);
        o += 32;
        p += 16;
        continue;
      }
    }
    const __m128i x = Load16(p);
    const __m128i is_end = _mm_cmpeq_epi8(x, v_end);
    unsigned m =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(is_end, _mm_cmpeq_epi8(x, v_esc))));
    if (m == 0xFFFF) {
      // Every byte escaped: interleave 0xDB with 0xDC (for 0xC0) or 0xDD (for 0xDB).
      const __m128i second = _mm_add_epi8(v_esc_esc, is_end);
      Store16(o, _mm_unpacklo_epi8(v_esc, second));
      Store16(o + 16, _mm_unpackhi_epi8(v_esc, second));
      o += 32;
      continue;
    }
    Store16(o, x);
    size_t shift = 0;
    while (m != 0) {
      // Escape byte k in place, then copy the bytes after it one further along; later
      // escapes of the block overwrite the tail of that copy.
      const size_t k = static_cast<size_t>(__builtin_ctz(m));
      m &= m - 1;
      uint8_t* at = o + k + shift;
      at[1] = p[k] == kFrameEnd ? kFrameEscEnd : kFrameEscEsc;
      at[0] = kFrameEsc;
      ++shift;
      Store16(at + 2, Load16(p + k + 1));
    }
    o += 16 + shift;
  }
  return p;
}

// Decodes 16 bytes of 0xDB pairs (every packet byte escaped) into 8 bytes; false when
// the block is anything else.
inline bool DecodePairs(const uint8_t* s, uint8_t* d) {
  const __m128i x = Load16(s);
  const __m128i first_ok =
      _mm_cmpeq_epi16(_mm_and_si128(x, _mm_set1_epi16(0x00FF)), _mm_set1_epi16(kFrameEsc));
  const __m128i second = _mm_srli_epi16(x, 8);
  const __m128i second_ok =
      _mm_cmpeq_epi16(_mm_and_si128(second, _mm_set1_epi16(0xFE)), _mm_set1_epi16(kFrameEscEnd));
  if (_mm_movemask_epi8(_mm_and_si128(first_ok, second_ok)) != 0xFFFF) return false;
  // 0xDC -> 0xC0, 0xDD -> 0xDB.
  const __m128i is_esc_esc = _mm_cmpeq_epi16(second, _mm_set1_epi16(kFrameEscEsc));
  const __m128i value = _mm_add_epi16(
      _mm_set1_epi16(kFrameEnd), _mm_and_si128(is_esc_esc, _mm_set1_epi16(kFrameEsc - kFrameEnd)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(value, value));
  return true;
}
#endif

enum class Stop { Closed, BadEscape, Exhausted, Limit };

// Decodes from s[i] until the closing delimiter, a bad escape or the end of the source
// (Limit: the block loop stopped short of the end). On Closed and BadEscape, i is the
// index of the 0xC0 or the offending byte. Bytes that do not fit `d` set `overflow`.
struct Decoder {
  const uint8_t* s;
  size_t count;
  uint8_t* d;
  size_t cap;
  size_t i = 0;
  size_t o = 0;
  bool overflow = false;

  Stop Bytes() {
    while (i < count) {
      uint8_t b = s[i];
      if (b == kFrameEnd) return Stop::Closed;
      if (b == kFrameEsc) {
        if (i + 1 >= count) return Stop::Exhausted;
        const uint8_t e = s[i + 1];
        if (e != kFrameEscEnd && e != kFrameEscEsc) {
          ++i;
          return Stop::BadEscape;
        }
        b = e == kFrameEscEnd ? kFrameEnd : kFrameEsc;
        i += 2;
      } else {
        ++i;
      }
      if (o < cap) {
        d[o++] = b;
      } else {
        overflow = true;
      }
    }
    return Stop::Exhausted;
  }

#ifdef NX_CODEC_X86
  // Decodes 16-byte blocks while the block, the byte after it and the block-long copy
  // behind each of its escapes lie inside the source and the destination. A block with
  // special bytes stores past its output; the blocks and bytes after it overwrite that.
  Stop Blocks() {
    const __m128i v_end = _mm_set1_epi8(static_cast<char>(kFrameEnd));
    const __m128i v_esc = _mm_set1_epi8(static_cast<char>(kFrameEsc));
    while (count - i >= 33 && cap - o >= 32) {
      if (count - i >= 49) {
        // Runs without special bytes go 32 bytes at a time.
        const __m128i y = Load16(s + i + 16);
        const __m128i x = Load16(s + i);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, v_end), _mm_cmpeq_epi8(x, v_esc)),
                         _mm_or_si128(_mm_cmpeq_epi8(y, v_end), _mm_cmpeq_epi8(y, v_esc)));
        if (_mm_movemask_epi8(special) == 0) {
          Store16(d + o, x);
          Store16(d + o + 16, y);
          i += 32;
          o += 32;
          continue;
        }
      }
      const __m128i x = Load16(s + i);
      const auto m_end = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, v_end)));
      const auto m_esc = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, v_esc)));
      unsigned m = m_end | m_esc;
      if (m == 0) {
        Store16(d + o, x);
        i += 16;
        o += 16;
        continue;
      }
      if (m == 0x5555 && m_end == 0 && DecodePairs(s + i, d + o)) {
        i += 16;
        o += 8;
        continue;
      }
      // Copy the block, then for each escape write its byte in place and copy what
      // follows one further back; later escapes overwrite the tail of that copy.
      Store16(d + o, x);
      size_t dropped = 0;
      while (m != 0) {
        const size_t k = static_cast<size_t>(__builtin_ctz(m));
        m &= m - 1;
        if ((m_end >> k) & 1) {
          i += k;
          o += k - dropped;
          return Stop::Closed;
        }
        const uint8_t e = s[i + k + 1];
        if (e != kFrameEscEnd && e != kFrameEscEsc) {
          i += k + 1;
          return Stop::BadEscape;
        }
        d[o + k - dropped] = e == kFrameEscEnd ? kFrameEnd : kFrameEsc;
        ++dropped;
        Store16(d + o + k + 2 - dropped, Load16(s + i + k + 2));
      }
      // An escape in the block's last byte took its second byte from the next block.
      // A branch, not arithmetic: the next block's loads need not wait for this one's mask.
      i += 16;
      o += 16 - dropped;
      if (__builtin_expect((m_esc & 0x8000) != 0, 0)) {
        ++i;
        ++o;
      }
    }
    return Stop::Limit;
  }
#else
  Stop Blocks() {
    return Stop::Limit;
  }
#endif
};

}  // namespace

size_t SlipEncode(std::span<const uint8_t> packet, std::span<uint8_t> out) {
  const size_t n = packet.size();
  if (n == 0 || n > kMaxPacket || out.size() < EncodedSizeBound(n)) return 0;
  const uint8_t* p = packet.data();
  const uint8_t* end = p + n;
  uint8_t* o = out.data();
  *o++ = kFrameEnd;
#ifdef NX_CODEC_X86
  p = EncodeBlocks(p, end, o);
#endif
  o = EncodeBytes(p, end, o);
  *o++ = kFrameEnd;
  std::memset(o, 0xFF, kTrailerLen);
  return static_cast<size_t>(o - out.data()) + kTrailerLen;
}

uint8_t SlipDecode(std::span<uint8_t> src, uint16_t& src_count, std::span<uint8_t> dst,
                   uint16_t& decoded_len) {
  const size_t count = std::min<size_t>(src_count, src.size());
  decoded_len = 0;
  if (count == 0) return kDecodeIncomplete;
  const auto* open = static_cast<const uint8_t*>(std::memchr(src.data(), kFrameEnd, count));
  if (open == nullptr) return kDecodeIncomplete;

  Decoder dec{src.data(), count, dst.data(), dst.size()};
  dec.i = static_cast<size_t>(open - src.data()) + 1;
  if (dec.i < count && src[dec.i] == kFrameEnd) ++dec.i;  // a doubled delimiter is one

  Stop stop = dec.Blocks();
  if (stop == Stop::Limit) stop = dec.Bytes();
  if (stop == Stop::Exhausted) return kDecodeIncomplete;

  const size_t consumed = dec.i + 1;
  std::memmove(src.data(), src.data() + consumed, count - consumed);
  src_count = static_cast<uint16_t>(count - consumed);
  // A frame longer than the destination is dropped, never cut into a shorter one.
  if (stop == Stop::BadEscape || dec.overflow) return kDecodeBad;
  decoded_len = static_cast<uint16_t>(dec.o);
  return dec.o < 8 ? kDecodeBad : kDecodeOk;
}

uint8_t CheckReply(std::span<const uint8_t> packet) {
  const size_t len = packet.size();
  if (len < 8) return kReplyCheckWrong;
  const uint16_t payload = static_cast<uint16_t>(packet[6] | (packet[7] << 8));
  const uint16_t carried = static_cast<uint16_t>(packet[len - 2] | (packet[len - 1] << 8));
  if (carried != base::FrameCheck16(packet, 0, len - 3)) return kReplyCheckWrong;
  if (payload > 2) return 0;
  // A result-code reply too short to hold the code before its check value cannot be
  // taken for success.
  if (len < 11) return kReplyCheckWrong;
  return packet[8];
}

int CheckIdentification(std::span<const uint8_t> packet, std::string& expected,
                        size_t text_offset) {
  if (packet.size() < 4 || packet[0] != 0xA3 || packet[1] != 0xA5 || packet[2] != 0x35) return 15;
  const size_t n = packet[3];
  if (n == 0) return 15;
  // n + 1 text bytes, cut at the first byte outside 0x20..0x7F and at the packet's end.
  std::string text;
  if (text_offset < packet.size()) {
    const size_t last = std::min(packet.size(), text_offset + n + 1);
    for (size_t i = text_offset; i < last; ++i) {
      const uint8_t b = packet[i];
      if (b < 0x20 || b > 0x7F) break;
      text.push_back(static_cast<char>(b));
    }
  }
  const size_t k = expected.size();
  const int cmp = text.compare(0, k, expected);
  if (cmp != 0) return cmp;
  expected = std::move(text);
  return 0;
}

}  // namespace nx::link
