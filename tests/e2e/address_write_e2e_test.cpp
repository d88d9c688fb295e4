// Address write through the Command menu and its dialog, typed and confirmed as an operator
// does: the bytes land at the address in channel 1's chip and nowhere else.
#include <gtest/gtest.h>

#include <QPushButton>
#include <string>

#include "production_fixture.h"
#include "support/chains.h"

namespace {

using nxtest::Bytes;

class AddressWrite : public nxtest::Production {
 protected:
  Bytes Held(int unit) {
    Bytes b(2048);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13 + unit);
    return b;
  }
  void StartWithHeldMemory() {
    nxtest::WriteFile(Dir() + "/held1.bin", Held(1));
    nxtest::WriteFile(Dir() + "/held2.bin", Held(2));
    Start(2, {"--load", QString::fromStdString(Dir() + "/held%d.bin")});
    // An I2C EEPROM: the family that shows the entry.
    nxtest::ChooseChip(S(), "24xx16");
    ASSERT_TRUE(Operable());
  }
};

TEST_F(AddressWrite, TheTypedBytesLandAtTheAddressOfChannelOnesChip) {
  StartWithHeldMemory();
  auto answered = WhenShown("SetAdrForm", [this](QWidget* dialog) {
    Type("EditAdr", "0x123", dialog);
    Type("EditData", "Hello", dialog);
    Click("BitBtn1", dialog);
    EXPECT_FALSE(dialog->isVisible());
  });
  ChooseMenuEntry("Command1", "AddressWrite1");
  ASSERT_TRUE(*answered);
  ASSERT_TRUE(Until([&] { return Lines("Write Specific Address Success!") == 1; }, 5000));
  EXPECT_EQ(Lines("Chip 1 : Wrtie data to Specific Address......"), 1);
  EXPECT_EQ(Lines("操作失败！"), 0);

  Bytes want = Held(1);
  std::copy_n("Hello", 5, want.begin() + 0x123);
  Bytes one = Dump(1);
  ASSERT_GE(one.size(), want.size());
  one.resize(want.size());
  EXPECT_EQ(one, want);
  // Address write is channel 1's only.
  Bytes two = Dump(2);
  ASSERT_GE(two.size(), 2048u);
  two.resize(2048);
  EXPECT_EQ(two, Held(2));
}

// An address that is not a number is refused with its text named, the dialog stays open
// for the correction, and only the corrected write reaches the chip.
TEST_F(AddressWrite, AnAddressThatIsNoNumberIsRefusedUntilCorrected) {
  StartWithHeldMemory();
  std::vector<std::string> refused;
  auto answered = WhenShown("SetAdrForm", [&](QWidget* dialog) {
    Type("EditAdr", "0x1G0", dialog);
    Type("EditData", "AB", dialog);
    Click("BitBtn1", dialog);
    EXPECT_TRUE(dialog->isVisible());
    refused = OpenBoxes();
    ConfirmBoxes();
    Type("EditAdr", "0x7FE", dialog);
    Click("BitBtn1", dialog);
    EXPECT_FALSE(dialog->isVisible());
  });
  ChooseMenuEntry("Command1", "AddressWrite1");
  ASSERT_TRUE(*answered);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("0x1G0"), std::string::npos) << refused[0];
  ASSERT_TRUE(Until([&] { return Lines("Write Specific Address Success!") == 1; }, 5000));
  EXPECT_EQ(Lines("Chip 1 : Wrtie data to Specific Address......"), 1);

  // The last two bytes of the chip, nothing before them.
  Bytes want = Held(1);
  want[0x7FE] = 'A';
  want[0x7FF] = 'B';
  Bytes one = Dump(1);
  ASSERT_GE(one.size(), want.size());
  one.resize(want.size());
  EXPECT_EQ(one, want);
}

}  // namespace
