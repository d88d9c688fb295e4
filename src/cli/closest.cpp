/*
 * Ranks names by edit distance from a typed word, folding ASCII case in both the equality test and
 * the distance. Sorting pairs of distance and candidate index means that just the names returned
 * are copied.
 */
#include "cli/closest.h"

#include <algorithm>
#include <numeric>

namespace nx::cli {

namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: before pass i, row[j] is the distance from the first
  // i - 1 bytes of a to the first j of b, and diagonal saves the cell about to be overwritten.
  // From "lod" to "load" the result is 1.
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const size_t replace = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, replace});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> Closest(std::string_view word,
                                 std::span<const std::string_view> candidates, size_t count) {
  std::vector<std::pair<size_t, size_t>> scored;  // distance, index
  scored.reserve(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) {
    scored.emplace_back(EditDistance(word, candidates[i]), i);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> out;
  for (size_t i = 0; i < scored.size() && out.size() < count; ++i) {
    out.emplace_back(candidates[scored[i].second]);
  }
  return out;
}

}  // namespace nx::cli
