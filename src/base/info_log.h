// The information log: lines are only appended, or all removed at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nx::app {

class InfoLog {
 public:
  void Append(std::string line) { lines_.push_back(std::move(line)); }
  void Clear() {
    lines_.clear();
    ++clears_;
  }
  const std::vector<std::string>& Lines() const { return lines_; }
  // Grows with every Clear, so a view that shows the lines knows to start over.
  uint64_t Clears() const { return clears_; }
  // All lines, each ending with CR LF, as the log files hold them.
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
  uint64_t clears_ = 0;
};

}  // namespace nx::app
