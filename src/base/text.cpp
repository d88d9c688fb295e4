/*
 * Keeps the translator in an atomic pointer that threads may read at once; while it is null,
 * source texts come back unchanged.
 */
#include "base/text.h"

#include <atomic>

namespace nx::base {

namespace {
std::atomic<Translator> installed{nullptr};
}  // namespace

void SetTranslator(Translator translator) {
  installed.store(translator);
}

const char* Translate(const char* context, const char* source) {
  const Translator t = installed.load(std::memory_order_relaxed);
  return t != nullptr ? t(context, source) : source;
}

}  // namespace nx::base
