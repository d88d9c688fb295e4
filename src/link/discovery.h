// Serial ports and the search for programmers.
#pragma once

#include <cstdint>
#include <span>

#include "session/session.h"

namespace nx::link {

inline constexpr const char* kModelText = "VarnixNX-Plus";
inline constexpr const char* kOlderModelText = "VarnixNX";

// Refills the port list with the usable candidate ports.
void ListSerialPorts(session::Session& s);
void BitBtnFreshClick(session::Session& s);
void BitBtnFindCOMClick(session::Session& s);
// How long a search waits for a unit to answer its hello, in Timer1 ticks.
inline constexpr int32_t kSearchTicks = 100;

// A search is still waiting for the unit on channel n's port.
bool Searching(const session::Session& s, int n);
// Timer1's part in a search: a unit that has not answered in kSearchTicks is told as such.
void SearchTick(session::Session& s, int n);
// The fixed unstuffed hello frame: C0 A3 A5 35 C0 FF FF FF FF FF.
void SendHelloFrame(session::Session& s, int n);
// Channel n has a unit: counted once among the units that number chips, however it was found.
void MarkConnected(session::Session& s, int n);

void SPxComm1ReceiveError(session::Session& s);
void SPxComm2ReceiveError(session::Session& s);
void SPxComm1RequestHangup(session::Session& s);
void SPxComm2RequestHangup(session::Session& s);
void ReceiveError(session::Session& s, int n);
void RequestHangup(session::Session& s, int n);
void ComboBoxCOMChange(session::Session& s);

}  // namespace nx::link
