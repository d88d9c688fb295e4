/*
 * Switches the interface between its built-in words and English. InstallLanguage swaps the Qt
 * translator and registers TranslateForCore, through which the core's texts take the same
 * catalogue. One mutex guards the installed language, the translator and the cache, so a core
 * lookup never meets a half-made switch.
 */
#include "qt/language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "base/text.h"

namespace nx::qt {

namespace {

std::mutex mutex;
Language installed = Language::Original;
QTranslator* translator = nullptr;
// One cache per language, never emptied: a translated text handed out stays valid even after
// a test switches the language. Keyed by context too: the compiler may pool equal words.
std::map<std::tuple<Language, const char*, const char*>, std::string> cache;

const char* TranslateForCore(const char* context, const char* source) {
  std::lock_guard lock(mutex);
  if (installed == Language::Original) return source;
  // The key compares pointers, not characters, so both strings must outlive the cache, as literals
  // do. Map entries never move, which keeps returned pointers valid across later insertions.
  auto [it, fresh] = cache.try_emplace({installed, context, source});
  if (fresh) it->second = QCoreApplication::translate(context, source).toStdString();
  return it->second.c_str();
}

}  // namespace

std::optional<Language> LanguageNamed(const QString& name) {
  if (name == QLatin1String("en")) return Language::English;
  if (name == QLatin1String("zh")) return Language::Original;
  return std::nullopt;
}

QString LanguageName(Language language) {
  return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

Language LocaleLanguage() {
  return QLocale::system().language() == QLocale::English ? Language::English : Language::Original;
}

bool InstallLanguage(Language language) {
  auto* next = new QTranslator(QCoreApplication::instance());
  const bool loaded =
      language == Language::Original || next->load(QStringLiteral(":/i18n/nxprog_en.qm"));
  std::lock_guard lock(mutex);
  if (translator != nullptr) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
  }
  // A failed load also ends in Original, with any earlier translator already removed.
  if (!loaded || language == Language::Original) {
    delete next;
    installed = Language::Original;
  } else {
    QCoreApplication::installTranslator(next);
    translator = next;
    installed = language;
  }
  // Registered for Original too, where TranslateForCore hands back the source pointer itself.
  base::SetTranslator(&TranslateForCore);
  return loaded;
}

Language InstalledLanguage() {
  std::lock_guard lock(mutex);
  return installed;
}

}  // namespace nx::qt
