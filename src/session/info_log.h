// The information log: lines are only appended, or all removed at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nx::session {

// What a line tells, so that the window can make failures and warnings stand out.
enum class LineKind : uint8_t { Info, Warning, Failure };

class InfoLog {
 public:
  void Append(std::string line, LineKind kind = LineKind::Info) {
    lines_.push_back(std::move(line));
    kinds_.push_back(kind);
  }
  void Clear() {
    lines_.clear();
    kinds_.clear();
    ++clears_;
  }
  const std::vector<std::string>& Lines() const { return lines_; }
  // One for each line.
  const std::vector<LineKind>& Kinds() const { return kinds_; }
  // Grows with every Clear, so a view that shows the lines knows to start over.
  uint64_t Clears() const { return clears_; }
  // All lines, each ending with CR LF, as the log files hold them.
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
  std::vector<LineKind> kinds_;
  uint64_t clears_ = 0;
};

}  // namespace nx::session
