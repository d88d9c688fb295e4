// What every window builder writes: a widget named after its control as it is made, and
// the core's UTF-8 texts as Qt strings.
#pragma once

#include <QString>
#include <string_view>

namespace nx::gui {

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

inline QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace nx::gui
