// The bits of OpFlags and StepFlags, the two bytes of every configuration prefix that tell
// the programmer how an operation runs. OpFlags is also kept whole in project files, so
// bits without a name here pass through untouched.
#pragma once

#include <cstdint>

namespace nx::session {

// OpFlags.
inline constexpr uint8_t kOpFlag50V = 0x01;
inline constexpr uint8_t kOpFlag18V = 0x04;
inline constexpr uint8_t kOpFlagVoltageMask = 0x07;
inline constexpr uint8_t kOpFlagSnBigEndian = 0x10;    // SNOrderChk
inline constexpr uint8_t kOpFlagDataFlash = 0x20;      // set by the AT45DB16E entry
inline constexpr uint8_t kOpFlagNotBlankError = 0x40;  // ChkBoxNotBLK
inline constexpr uint8_t kOpFlagPageErase = 0x80;      // a chip erased page by page

// StepFlags.
inline constexpr uint8_t kStepErase = 0x01;
inline constexpr uint8_t kStepBlankCheck = 0x02;
// The programmer reads bit 2 and bit 7 together for every family but SPD.
inline constexpr uint8_t kStepNoProgram = 0x04 | 0x80;
inline constexpr uint8_t kStepNoVerify = 0x08;
inline constexpr uint8_t kStepSetQe = 0x10;
inline constexpr uint8_t kStepWriteProtect = 0x80;  // SPD chips: CheckBoxWRP

}  // namespace nx::session
