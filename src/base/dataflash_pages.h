// A DataFlash's pages, as the programmer sends and takes them (512 data bytes, then the
// page's 16 spare bytes), and where the data buffer keeps them: the data bytes in address
// order, the spare bytes gathered from kSpareArea on, 32 for each KB of data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nx::base {

inline constexpr size_t kPageData = 512;
inline constexpr size_t kPageSpare = 16;
inline constexpr size_t kPageLen = kPageData + kPageSpare;
inline constexpr uint32_t kSpareArea = 0x200000;
inline constexpr size_t kSparePerKB = 1024 / kPageData * kPageSpare;

}  // namespace nx::base
