// The texts of the chip catalogue and chip configuration, as the window and the log show them.
#pragma once

#include "base/text.h"

namespace nx::chips::text {

// Information log.
inline constexpr const char* kChipSelectedFormat = "Chip \"%s\" is selectd.";
inline constexpr const char* kSizeBytesFormat = "Chip Main Flash is %uB/%uKB.";
inline constexpr const char* kSizeMegabytesFormat = "Chip Main Flash is %uKB/%uMB.";
inline constexpr const char* kDottedLine = "..............................................";
inline constexpr const char* kVoltage33 = "3.3V Interface is selected!";
inline constexpr const char* kVoltage50 = "5.0V Interface is selected!";
inline constexpr const char* kVoltage18 = "1.8V Interface is selected!";
inline constexpr const char* kProtectLogFormat = "Protected Setting:  0x%02x.";
inline constexpr const char* kDataDropped =
    "Data file is dropped for the new chip, please load it again!";

// Chip group of the main window.
inline constexpr const char* kFlashSizeBytes = "%u Byte";
inline constexpr const char* kFlashSizeKBytes = "%u KByte";

inline constexpr const char* kLabelWPFormat = "Protected Setting: 0x%02x.";
inline constexpr const char* kChkBoxSRWD = "SRWD Disabled";
inline constexpr const char* kCheckBoxQE = "Set QE=1";
inline constexpr const char* kCheckBoxWRP = "Write Protection ";
inline constexpr base::Text kChkBoxNotBLK = NX_TR("chips", "启用非空报错（防叠料）");

// Chip-selection window.
inline constexpr const char* kChipSeltCaption = "Chip Selection";
inline constexpr base::Text kChipSeltLabel = NX_TR("chips", "点击选择芯片.....");

}  // namespace nx::chips::text
