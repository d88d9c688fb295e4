/*
 * Checks that text splits into the same lines whether it lies in memory or arrives in blocks.
 * TextSource hands out a string piece by piece; FileLines and MemoryLines gather what
 * ForEachFileLine and ForEachLine give their callbacks, and both lists are compared with one
 * expectation. Further tests cover a line longer than the reader keeps, a callback that stops
 * early, a failing read and a path that cannot be opened.
 */
#include "data/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nx::data;

namespace {

// Serves a text in blocks of a fixed size, or fails after some blocks.
class TextSource : public BlockSource {
 public:
  TextSource(std::string text, size_t block, int fail_after = -1)
      : text_(std::move(text)), block_(block), fail_after_(fail_after) {}
  long Read(char* out, size_t size, std::string& error) override {
    if (fail_after_ == 0) {
      error = "broken";
      return -1;
    }
    // Counts down the reads still to succeed: 2 serves two blocks and then fails, while the
    // default of -1 never reaches 0.
    if (fail_after_ > 0) --fail_after_;
    // Once the text is used up the last term is 0, so Read returns 0 rather than an error.
    const size_t n = std::min({size, block_, text_.size() - pos_});
    text_.copy(out, n, pos_);
    pos_ += n;
    return static_cast<long>(n);
  }

 private:
  std::string text_;
  size_t pos_ = 0, block_;
  int fail_after_;
};

struct Line {
  std::string text;
  uint64_t length;
  bool operator==(const Line&) const = default;
};

std::vector<Line> FileLines(const std::string& text, size_t block) {
  TextSource src(text, block);
  std::vector<Line> lines;
  std::string error;
  EXPECT_TRUE(ForEachFileLine(
      src,
      [&](const TextLine& l) {
        lines.push_back({std::string(l.text), l.length});
        return true;
      },
      error, block));
  return lines;
}

std::vector<Line> MemoryLines(const std::string& text) {
  std::vector<Line> lines;
  ForEachLine(text, [&](const TextLine& l) {
    lines.push_back({std::string(l.text), l.length});
    return true;
  });
  return lines;
}

TEST(LineReader, TerminatorsAndTheLastLine) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // CR LF is one terminator but "\n\r" is two, hence two empty lines. In "a\r\r\nb" the first CR
  // ends "a" and the CR LF ends an empty line. A terminator at the very end opens no further line.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}},
      {"\n\r", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"abcdefghijklmnopqrstuvwxyz0123456789\nxyz",
       {"abcdefghijklmnopqrstuvwxyz0123456789", "xyz"}},
  };
  for (const auto& c : cases) {
    std::vector<Line> expected;
    for (const auto& l : c.lines) expected.push_back({l, l.size()});
    EXPECT_EQ(MemoryLines(c.text), expected) << c.text;
    // Every block size puts the block boundaries somewhere else, inside CR LF too.
    for (size_t block : {1u, 2u, 3u, 5u, 16u, 4096u}) {
      EXPECT_EQ(FileLines(c.text, block), expected) << c.text << " block " << block;
    }
  }
}

TEST(LineReader, LongLinesKeepTheirStartAndTheirLength) {
  const std::string longer(3 * kLineKeep + 7, 'x');
  const auto lines = FileLines("ab\n" + longer + "\ncd", 1000);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].length, longer.size());
  EXPECT_GE(lines[1].text.size(), kLineKeep);
  EXPECT_EQ(lines[1].text, longer.substr(0, lines[1].text.size()));
  EXPECT_EQ(lines[2].text, "cd");
}

TEST(LineReader, StopsWhenAskedAndReportsAFailedRead) {
  TextSource src("a\nb\nc\n", 2);
  std::string error;
  int seen = 0;
  // Returning false at the second line ends the walk, and that is no failure, so the result stays
  // true.
  EXPECT_TRUE(ForEachFileLine(
      src, [&](const TextLine&) { return ++seen < 2; }, error, 2));
  EXPECT_EQ(seen, 2);

  // With 2-byte blocks the two good reads deliver "a\n" and "b\n". The third read fails, after
  // both lines have reached the callback.
  TextSource failing("a\nb\nc\n", 2, 2);
  seen = 0;
  EXPECT_FALSE(ForEachFileLine(
      failing, [&](const TextLine&) { return ++seen, true; }, error, 2));
  EXPECT_EQ(error, "broken");
  EXPECT_EQ(seen, 2);
}

TEST(FileSource, MissingFileGivesTheSystemReason) {
  FileSource f;
  std::string error;
  EXPECT_FALSE(f.Open("/nonexistent/dir/x.hex", error));
  EXPECT_EQ(error, "/nonexistent/dir/x.hex: No such file or directory");
}

}  // namespace
