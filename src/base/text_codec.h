// Text is UTF-8 inside the program; files of the 8-bit code page are GBK.
#pragma once

#include <string>
#include <string_view>

namespace nx::base {

// Characters GBK cannot hold become '?'.
std::string ToGbk(std::string_view utf8);
// Bytes that are not GBK become U+FFFD.
std::string FromGbk(std::string_view gbk);

}  // namespace nx::base
