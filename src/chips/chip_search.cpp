/*
 * Finds chips from free text by splitting it into words and looking for each word anywhere in a
 * caption. MatchChips collects the hits, and ChipTypedWhole narrows them to a single entry or
 * null. Letter case is ignored throughout, through Lower.
 */
#include "chips/chip_search.h"

#include <algorithm>
#include <string>

namespace nx::chips {

namespace {

// Folds ASCII letters alone; other bytes pass unchanged, whatever the locale.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A word may sit inside a longer one: "5x40" is found in "W25x40xx".
bool HoldsWord(std::string_view caption, std::string_view word) {
  const auto it = std::search(caption.begin(), caption.end(), word.begin(), word.end(),
                              [](char a, char b) { return Lower(a) == Lower(b); });
  return it != caption.end();
}

// The words are views into `typed`, whose text must outlive them.
std::vector<std::string_view> Words(std::string_view typed) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < typed.size()) {
    while (i < typed.size() && (typed[i] == ' ' || typed[i] == '\t')) ++i;
    const size_t start = i;
    while (i < typed.size() && typed[i] != ' ' && typed[i] != '\t') ++i;
    // Trailing blanks leave nothing between start and i, so no empty word is added.
    if (i > start) words.push_back(typed.substr(start, i - start));
  }
  return words;
}

bool SameCaption(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

std::vector<const ChipEntry*> MatchChips(std::string_view typed) {
  std::vector<const ChipEntry*> out;
  const auto words = Words(typed);
  // all_of is true for an empty list, so without this line a blank text would match the whole
  // catalogue.
  if (words.empty()) return out;
  for (const ChipEntry& e : ChipCatalogue()) {
    if (std::all_of(words.begin(), words.end(),
                    [&](std::string_view w) { return HoldsWord(e.Caption, w); })) {
      out.push_back(&e);
    }
  }
  return out;
}

const ChipEntry* ChipTypedWhole(std::string_view typed) {
  const auto matches = MatchChips(typed);
  for (const ChipEntry* e : matches) {
    // A whole caption wins even when longer captions contain it too. Blanks in `typed` count here,
    // though MatchChips skips them.
    if (SameCaption(e->Caption, typed)) return e;
  }
  return matches.size() == 1 ? matches.front() : nullptr;
}

}  // namespace nx::chips
