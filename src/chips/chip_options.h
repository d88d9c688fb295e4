// The option controls of the chip-configuration tab, the interface voltage, and the chip
// options taken at the start of an operation.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace nx::chips {

// Items of RadioGpVolt.
inline constexpr int kVoltage33 = 0;
inline constexpr int kVoltage50 = 1;
inline constexpr int kVoltage18 = 2;

// ProtectByte bit 7; ChkBoxSRWD.
inline constexpr uint8_t kProtectSrwd = 0x80;

// Whether the chosen chip keeps its QE bit in the first status register (and shows no SRWD
// box); the catalogue marks it.
bool KeepsQeInStatus1(const session::ChipDescriptor& chip);

void ComBoxWP8Change(session::Session& s);
void ComBoxWPFChange(session::Session& s);
void ChkBoxSRWDClick(session::Session& s);
// Both lists back to item 0, as if the operator had chosen it.
void ResetProtectionLists(session::Session& s);

void RadioGpVoltClick(session::Session& s);
// Selecting an item from code acts as a click only when the selection changes.
void SelectVoltage(session::Session& s, int item);

// The chip part of the operation set-up. False when the operation must not go on; the
// error box has then been shown and what was done before stays done.
bool TakeChipOptions(session::Session& s);

// ClockCode for a RadioGroupSpd item; SPD chips always run at the fixed code 200.
uint8_t ClockCodeFor(int clock_item, uint8_t family);

}  // namespace nx::chips
