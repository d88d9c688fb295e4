// A tick the operator can no longer see, left from an earlier chip, never reaches the chip:
// a hidden box counts as clear when the option bytes are built, and keeps its tick for
// when it shows again.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "chip_fixture.h"
#include "chips/chip_options.h"

namespace nxtest {
namespace {

using HiddenOptions = ChipTest;

TEST_F(HiddenOptions, SrwdTickedForAnEarlierFlashDoesNotProtectOneThatHidesTheBox) {
  Choose("W25x16xx");
  ASSERT_TRUE(s.Ctl.ChkBoxSRWD.Visible);
  s.Ctl.ChkBoxSRWD.Checked = true;
  chips::ChkBoxSRWDClick(s);

  Choose("MX25L3233");
  ASSERT_FALSE(s.Ctl.ChkBoxSRWD.Visible);
  ASSERT_TRUE(chips::TakeChipOptions(s));
  EXPECT_EQ(s.Chip.ChipParams[0] & 0x80, 0);
  EXPECT_TRUE(s.Ctl.ChkBoxSRWD.Checked) << "the tick is kept";

  Choose("W25x16xx");
  ASSERT_TRUE(chips::TakeChipOptions(s));
  EXPECT_EQ(s.Chip.ChipParams[0] & 0x80, 0x80) << "and counts again once the box shows";
}

TEST_F(HiddenOptions, NotBlankTickDoesNotReachAMicrowireChip) {
  Choose("W25x16xx");
  s.Ctl.ChkBoxNotBLK.Checked = true;
  s.ChipSelected = 1;
  ASSERT_TRUE(app::PrepareOperation(s));
  EXPECT_EQ(s.OpFlags & 0x40, 0x40);

  Choose("93xx46");
  ASSERT_FALSE(s.Ctl.ChkBoxNotBLK.Visible);
  ASSERT_TRUE(app::PrepareOperation(s));
  EXPECT_EQ(s.OpFlags & 0x40, 0);
}

}  // namespace
}  // namespace nxtest
