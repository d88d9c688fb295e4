// A text a person reads, in the program's own words, shown in the language chosen at start.
// The words are the catalogue's key: a text that is not translated shows as it stands.
#pragma once

#include <string>
#include <string_view>

namespace nx::base {

// Returns the text to show for `source`; the result lives as long as the program.
using Translator = const char* (*)(const char* context, const char* source);

// Installed once at start-up, before the first text is shown; none leaves texts as they are.
void SetTranslator(Translator translator);
const char* Translate(const char* context, const char* source);

struct Text {
  const char* Context;
  const char* Source;
  // Translated where it is used, so a text made into a table before start-up still follows
  // the language.
  operator const char*() const { return Translate(Context, Source); }       // NOLINT
  operator std::string_view() const { return Translate(Context, Source); }  // NOLINT
};

inline bool operator==(std::string_view a, const Text& b) {
  return a == std::string_view(b);
}
inline std::string operator+(const std::string& a, const Text& b) {
  return a + static_cast<const char*>(b);
}
inline std::string operator+(const Text& a, const std::string& b) {
  return static_cast<const char*>(a) + b;
}

}  // namespace nx::base

// The mark the translation tools look for: every text a person sees is made through it.
#define NX_TR(context, source) (::nx::base::Text{context, source})
