// The events' text: a JSON reader takes every string the program may hold, however it is
// made, and progress comes no more often than a harness can use it.
#include "cli/json_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using nx::cli::JsonString;

struct Case {
  std::string in, want;
};

TEST(JsonEvents, StringsAreEscapedAndBrokenTextIsReplaced) {
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a \"quoted\" \\ path", "\"a \\\"quoted\\\" \\\\ path\""},
      {"tab\tline\nend\r", "\"tab\\u0009line\\u000aend\\u000d\""},
      {"芯片2 ：操作超时！", "\"芯片2 ：操作超时！\""},
      {"gbk \xc8\xce end", "\"gbk \\ufffd\\ufffd end\""},
      {"cut \xe8\x8a", "\"cut \\ufffd\\ufffd\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.in), c.want) << c.in;
}

TEST(JsonEvents, FirmwareIsTheReportedVersion) {
  EXPECT_EQ(nx::cli::FirmwareOf("VarnixNX-Plus V3.05"), "V3.05");
  EXPECT_EQ(nx::cli::FirmwareOf("VarnixNX-Plus"), "");
}

std::string Captured(const std::function<void(nx::cli::JsonEvents&)>& emit) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* f = open_memstream(&text, &size);
  {
    nx::cli::JsonEvents events(f);
    emit(events);
  }
  std::fclose(f);
  std::string out(text, size);
  free(text);
  return out;
}

int Lines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(JsonEvents, ProgressIsThinnedPerChannelButItsEndIsTold) {
  const std::string out = Captured([](nx::cli::JsonEvents& e) {
    for (int ms = 0; ms < 1000; ms += 10) e.Progress(0, {.Percent = ms / 20}, ms);
    e.Progress(1, {.Percent = 3}, 990);  // the other channel is not held back by the first
    e.Progress(0, {.Percent = 100}, 1000);
  });
  EXPECT_EQ(Lines(out), 4 + 1 + 1) << out;
  EXPECT_NE(out.find("\"channel\":1,\"percent\":100,"), std::string::npos) << out;
}

}  // namespace
