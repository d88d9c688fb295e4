// The language of the interface: the program's own words, or English from the catalogue
// built into the program. Chosen once at start, before the first text is made.
#pragma once

#include <QString>
#include <optional>

namespace nx::qt {

enum class Language { Original, English };

// Where the window keeps the operator's choice.
inline constexpr const char* kLanguageKey = "ui/language";

// The names kept in the settings ("zh", "en"); anything else is no choice.
std::optional<Language> LanguageNamed(const QString& name);
QString LanguageName(Language language);

// English for an English locale (LANG=en_...), the program's own words for any other.
Language LocaleLanguage();

// Shows every text from now on in `language`, the core's and Qt's alike. Texts already made
// keep their words. False when the catalogue could not be loaded: the texts stay as they are.
bool InstallLanguage(Language language);
Language InstalledLanguage();

}  // namespace nx::qt
