/*
 * Joins the lines in order; an empty log gives empty text.
 */
#include "session/info_log.h"

namespace nx::session {

std::string InfoLog::Text() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace nx::session
