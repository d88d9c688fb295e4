// The fixed-serial-number dialog: a text written into the buffer from an address.
#include "app/fixed_serial.h"

#include <gtest/gtest.h>

#include <string>

#include "support/chains.h"
#include "support/fakes.h"

namespace nxtest {
namespace {

// Starts each test with the chip "24xx16" chosen, which the checksum test below counts as 2048
// bytes. Bytes not yet written read as 0xFF, and the tests use that to tell an untouched place.
class FixedSerial : public ::testing::Test {
 protected:
  void SetUp() override {
    session::ResetSession(s);
    ChooseChip(s, "24xx16");
  }
  // Fills both boxes and presses OK. A true result does not prove a write: an empty text also
  // returns true.
  bool Ok(const std::string& address, const std::string& text) {
    s.Ctl.ConfigSNForm.AddrEditSN.Text = address;
    s.Ctl.ConfigSNForm.EditDataSN.Text = text;
    return app::ConfigSNBitBtnOKClick(s);
  }
  Harness h;
  session::Session& s = h.s;
};

TEST_F(FixedSerial, TheButtonShowsTheDialog) {
  app::BitBtnFixSNClick(s);
  ASSERT_EQ(h.ui.shown.size(), 1u);
  EXPECT_EQ(h.ui.shown[0], seams::Dialog::ConfigSN);
}

TEST_F(FixedSerial, WritesOneBytePerCharacterAndShowsTheSums) {
  ASSERT_TRUE(Ok("0x100", "AB12"));
  EXPECT_EQ(s.Data.DataBuf.At(0x100), 0x41);
  EXPECT_EQ(s.Data.DataBuf.At(0x101), 0x42);
  EXPECT_EQ(s.Data.DataBuf.At(0x102), 0x31);
  EXPECT_EQ(s.Data.DataBuf.At(0x103), 0x32);
  EXPECT_EQ(s.Data.DataBuf.At(0x104), 0xFF);
  // The sum covers the whole chip: 2044 untouched bytes of 0xFF give 521220, and the four written
  // ones add 65 + 66 + 49 + 50 = 230, together 521450.
  EXPECT_EQ(s.Data.ChipAcc32, 0xFFu * 2044 + 0x41 + 0x42 + 0x31 + 0x32);
  EXPECT_EQ(s.Ctl.HexViewer.Rows, 128u);
}

// An empty text brings an information box rather than an error box. The result is still true, the
// byte at the address stays 0xFF and the log gains no line.
TEST_F(FixedSerial, AnEmptyTextIsToldAndWritesNothing) {
  const auto lines = s.Log.Lines().size();
  EXPECT_TRUE(Ok("0x100", ""));
  ASSERT_EQ(h.ui.info_boxes.size(), 1u);
  EXPECT_EQ(h.ui.info_boxes[0], "请输入有效的序列号数据!");
  EXPECT_EQ(s.Data.DataBuf.At(0x100), 0xFF);
  EXPECT_EQ(s.Log.Lines().size(), lines);
}

struct Refused {
  const char* name;
  const char* address;
  size_t length;
};

class RefusedText : public FixedSerial, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedText, KeepsTheBufferAndNamesTheReason) {
  const auto& c = GetParam();
  // Read before the attempt, so the later check holds whatever value the last byte has.
  const auto last = s.Data.DataBuf.At(base::DataBuffer::kSize - 1);
  EXPECT_FALSE(Ok(c.address, std::string(c.length, 'Z')));
  ASSERT_EQ(h.ui.error_boxes.size(), 1u);
  if (std::string(c.name) == "NotANumber") {
    EXPECT_NE(h.ui.error_boxes[0].find(c.address), std::string::npos);
  }
  EXPECT_EQ(s.Data.DataBuf.At(base::DataBuffer::kSize - 1), last);
  EXPECT_EQ(s.Data.DataBuf.At(0), 0xFF);
}

// 0x8200000 is the last index, so two bytes there run over by one. 0x100000000 needs 33 bits.
// 0xFFFFFFFF fits in 32 bits, but adding the length 4 in 32-bit arithmetic would wrap to 3 and
// look like a place inside the buffer.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedText,
                         ::testing::Values(Refused{"NotANumber", "0x10G", 1},
                                           Refused{"Beyond32Bits", "0x100000000", 1},
                                           Refused{"OneBytePastTheBuffer", "0x8200000", 2},
                                           Refused{"FarPastTheBuffer", "0xFFFFFFFF", 4}),
                         [](const auto& p) { return std::string(p.param.name); });

// Counterpart of OneBytePastTheBuffer: at the same address one byte fits and two do not.
TEST_F(FixedSerial, TheLastByteOfTheBufferCanBeWritten) {
  ASSERT_TRUE(Ok("0x8200000", "Q"));
  EXPECT_EQ(s.Data.DataBuf.At(0x8200000), 'Q');
}

}  // namespace
}  // namespace nxtest
