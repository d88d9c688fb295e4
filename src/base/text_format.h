// printf-style formatting of the program's texts: the one formatter every folder uses.
#pragma once

#include <string>

namespace nx::base {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace nx::base
