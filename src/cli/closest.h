// Names near a mistyped one, for usage errors.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nx::cli {

// Equal but for the case of ASCII letters.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// Edits (insert, delete, replace a byte) from one to the other, case ignored.
size_t EditDistance(std::string_view a, std::string_view b);

// The `count` candidates nearest to `word`, nearest first; ties keep the candidates' order.
std::vector<std::string> Closest(std::string_view word,
                                 std::span<const std::string_view> candidates, size_t count);

}  // namespace nx::cli
