/*
 * Joins the lines into one text; an empty log gives "".
 */
#include "base/info_log.h"

namespace nx::app {

std::string InfoLog::Text() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace nx::app
