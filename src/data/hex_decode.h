// Decoding runs of hex pairs, the hot loop of every text loader. The characters are checked
// in the same pass: a run is decoded whatever it holds, and `all_digits` is cleared when any
// of its characters is no hex digit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nx::data {

// Decodes n bytes from the 2n characters at `src` into `dst` with HexByteValue's rule;
// returns the 32-bit sum of the bytes.
uint32_t DecodeHexBytes(const char* src, size_t n, uint8_t* dst, bool& all_digits);

// The 47 characters "hh hh ... hh" of 16 pairs with one blank between them, decoded into
// 16 bytes at `dst`, their sum added to `sum`. False, and nothing written, when the
// characters are laid out in any other way.
bool DecodeSpacedRow(const char* src, uint8_t* dst, uint32_t& sum, bool& all_digits);
inline constexpr size_t kSpacedRowChars = 47;

namespace detail {
// DecodeSpacedRow without vector instructions, as it runs where they are missing.
bool DecodeSpacedRowPortable(const char* src, uint8_t* dst, uint32_t& sum, bool& all_digits);
}  // namespace detail

}  // namespace nx::data
