// printf-style formatting of the subsystem's texts.
#pragma once

#include <string>

namespace nx::data {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace nx::data
