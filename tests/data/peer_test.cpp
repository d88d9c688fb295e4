// Random valid Intel HEX and S-record files, loaded here and converted by objcopy (binutils):
// the loaded buffer over the written range must equal objcopy's image of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "data/record_loaders.h"
#include "data_fixture.h"
#include "record_text.h"

using namespace nx;

namespace {

struct Block {
  uint32_t start;
  std::vector<uint8_t> bytes;
};

// Non-overlapping blocks with gaps, somewhere in a 4 MiB window of the buffer.
std::vector<Block> RandomBlocks(std::mt19937& rng) {
  // The highest window starts at 0x7BF0000. At most 14 blocks follow, each taking up to 75000
  // bytes with its gap, so the data end below 0x7D00000.
  const auto window = static_cast<uint32_t>(rng() % 0x7C0) * 0x10000;
  std::vector<Block> blocks;
  uint32_t at = window + static_cast<uint32_t>(rng() % 0x1000);
  const int count = 3 + static_cast<int>(rng() % 12);
  for (int i = 0; i < count; ++i) {
    Block b{at, std::vector<uint8_t>(1 + rng() % 5000)};
    for (auto& x : b.bytes) x = static_cast<uint8_t>(rng());
    // The added 1 keeps at least one unwritten byte between blocks. Addresses only grow, so the
    // first block holds the lowest address and the last block the highest, which Compare relies
    // on.
    at += static_cast<uint32_t>(b.bytes.size() + 1 + rng() % 70000);
    blocks.push_back(std::move(b));
  }
  return blocks;
}

// Records of up to `max_len` bytes, never across a 64 KiB boundary, in random order.
std::vector<Block> Records(const std::vector<Block>& blocks, std::mt19937& rng, size_t max_len) {
  std::vector<Block> records;
  for (const auto& b : blocks) {
    size_t i = 0;
    while (i < b.bytes.size()) {
      const uint32_t a = b.start + static_cast<uint32_t>(i);
      size_t n = std::min<size_t>(1 + rng() % max_len, b.bytes.size() - i);
      // An Intel HEX data record has a 16-bit offset under a shared upper half, so it must not run
      // past 0xFFFF. At 0x1FFF0, for example, n is cut to 16.
      n = std::min<size_t>(n, 0x10000 - (a & 0xFFFF));
      records.push_back(
          {a,
           {b.bytes.begin() + static_cast<long>(i), b.bytes.begin() + static_cast<long>(i + n)}});
      i += n;
    }
  }
  // Shuffling makes the loaders find the lowest and highest address themselves instead of taking
  // them from the first and last record.
  std::shuffle(records.begin(), records.end(), rng);
  return records;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](char c) {
    return (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return s;
}

std::string IntelHex(const std::vector<Block>& records, std::mt19937& rng) {
  std::string text;
  const std::string eol = rng() % 2 ? "\r\n" : "\n";
  const bool lower = rng() % 2;
  // No 16-bit upper half equals -1, so the first record is preceded by its linear address record,
  // even in the lowest 64 KiB. Shuffled records may need the same upper half announced many times.
  int64_t upper = -1;
  for (const auto& r : records) {
    if ((r.start >> 16) != upper) {
      upper = r.start >> 16;
      text += nxtest::HexLinear(static_cast<uint16_t>(upper)) + eol;
    }
    const std::string line = nxtest::HexData(static_cast<uint16_t>(r.start), r.bytes);
    text += (lower ? Lower(line) : line) + eol;
  }
  return text + ":00000001FF" + eol;
}

std::string SRecords(const std::vector<Block>& records, std::mt19937& rng) {
  std::string text = nxtest::SRecord('0', 2, 0, {'p', 'e', 'e', 'r'}) + "\n";
  for (const auto& r : records) {
    // The narrowest form that holds the address, or a wider one at random.
    int width = r.start < 0x10000 ? 2 : r.start < 0x1000000 ? 3 : 4;
    // Widths of 2, 3 and 4 address bytes give the types S1, S2 and S3. An address of 0x12345 needs
    // 3, so the random draw can only leave it at 3 or raise it to 4.
    width = std::max(width, 2 + static_cast<int>(rng() % 3));
    text += nxtest::SRecord(static_cast<char>('1' + width - 2), width, r.start, r.bytes) + "\n";
  }
  text += nxtest::SRecord('5', 2, static_cast<uint32_t>(records.size() & 0xFFFF), {}) + "\n";
  return text + nxtest::SRecord('7', 4, 0, {}) + "\n";
}

class PeerObjcopy : public nxtest::DataTest {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running on a machine where objcopy cannot be
    // started.
    if (std::system("objcopy --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no objcopy";
  }

  // Loads `text` with `load`, converts it with objcopy, and compares the two images.
  template <class Load>
  void Compare(const std::string& text, const char* format, const std::vector<Block>& blocks,
               Load load) {
    const std::string in = WriteFile("in.txt", text);
    const std::string out = dir.path() + "/out.bin";
    // The gaps are filled with 0xff because the buffer is erased to the same value below;
    // otherwise each gap would show up as a difference.
    const std::string cmd =
        std::string("objcopy -I ") + format + " -O binary --gap-fill=0xff " + in + " " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const auto peer = nxtest::ReadAll(out);

    // The same buffer serves all seeds of a test, so data of the previous seed must go first.
    s.Data.DataBuf.FillAll(0xFF);
    data::LoadState st;
    std::string error;
    ASSERT_TRUE(load(in, s.Data.DataBuf, st, error)) << error;
    const uint32_t first = blocks.front().start;
    const uint32_t last =
        blocks.back().start + static_cast<uint32_t>(blocks.back().bytes.size()) - 1;
    EXPECT_EQ(st.Start, first);
    EXPECT_EQ(st.End, last);
    // The sizes must agree before std::mismatch runs, since it walks our view for the length of
    // objcopy's image.
    ASSERT_EQ(peer.size(), last - first + 1);
    const auto ours = s.Data.DataBuf.View(first, peer.size());
    const auto diff = std::mismatch(peer.begin(), peer.end(), ours.begin());
    EXPECT_TRUE(diff.first == peer.end())
        << "first difference at 0x" << std::hex << first + (diff.first - peer.begin());
  }
};

// One format: its writer, its loader and the name objcopy knows it by. The longest record follows
// from the one-byte count: in Intel HEX it counts data alone, so 255 fit, while an S-record also
// counts up to 4 address bytes and a checksum, which leaves 250.
struct PeerCase {
  const char* name;
  const char* objcopy_format;
  std::string (*write)(const std::vector<Block>&, std::mt19937&);
  decltype(&data::LoadIntelHex) load;
  uint32_t first_seed;
  size_t longest;  // the longest record, in every third file; 32 in the others
  friend void PrintTo(const PeerCase& c, std::ostream* os) { *os << c.objcopy_format; }
};

class PeerFormats : public PeerObjcopy, public ::testing::WithParamInterface<PeerCase> {};

TEST_P(PeerFormats, LoadAsObjcopyConvertsThem) {
  const auto& c = GetParam();
  for (uint32_t seed = c.first_seed; seed < c.first_seed + 12; ++seed) {
    SCOPED_TRACE(seed);
    // One generator feeds blocks, records and writer in turn, so the seed in the trace is enough
    // to rebuild a failing file.
    std::mt19937 rng(seed);
    const auto blocks = RandomBlocks(rng);
    const auto records = Records(blocks, rng, seed % 3 ? 32 : c.longest);
    Compare(c.write(records, rng), c.objcopy_format, blocks, c.load);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PeerFormats,
    ::testing::Values(PeerCase{"IntelHex", "ihex", IntelHex, data::LoadIntelHex, 1, 255},
                      PeerCase{"SRecords", "srec", SRecords, data::LoadSRecordFile, 101, 250}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
