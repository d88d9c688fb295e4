// A fresh session whose chip descriptor holds its start values, and a way to choose a
// catalogue entry as the selection window does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "support/fakes.h"

namespace nxtest {

struct ChipSession {
  ChipSession() {
    // The descriptor's start values, without refilling the whole data buffer.
    s.Chip.ChipSize = 2048;
    s.Chip.PageSize = 8;
    s.Chip.DevAddress = 0xA0;
    s.Chip.SpareByte = 32;
  }

  static const chips::ChipEntry& Entry(std::string_view caption) {
    const chips::ChipEntry* e = chips::FindChipEntry(caption);
    if (!e) ADD_FAILURE() << "no catalogue entry " << caption;
    return e ? *e : chips::ChipCatalogue().front();
  }

  void Choose(std::string_view caption) { chips::ChooseChip(s, Entry(caption)); }

  // Log lines added since the mark, the time prefix of timed lines removed.
  size_t Mark() const { return s.Log.Lines().size(); }
  std::vector<std::string> LinesSince(size_t mark) const {
    const auto& all = s.Log.Lines();
    std::vector<std::string> out;
    const std::string prefix = "> " + h.platform.time + " ";
    for (size_t i = mark; i < all.size(); ++i) {
      const std::string& line = all[i];
      out.push_back(line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line);
    }
    return out;
  }

  Harness h;
  session::Session& s = h.s;
};

class ChipTest : public ::testing::Test, public ChipSession {};

}  // namespace nxtest
