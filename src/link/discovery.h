// Serial ports and the search for programmers.
#pragma once

#include <cstdint>
#include <span>

#include "base/session.h"

namespace nx::link {

inline constexpr const char* kModelText = "VarnixNX-Plus";
inline constexpr const char* kOlderModelText = "VarnixNX";

// Refills the port list with the usable candidate ports.
void ListSerialPorts(app::Session& s);
void BitBtnFreshClick(app::Session& s);
void BitBtnFindCOMClick(app::Session& s);
// The fixed unstuffed hello frame: C0 A3 A5 35 C0 FF FF FF FF FF.
void SendHelloFrame(app::Session& s, int n);

void SPxComm1ReceiveError(app::Session& s);
void SPxComm2ReceiveError(app::Session& s);
void SPxComm1RequestHangup(app::Session& s);
void SPxComm2RequestHangup(app::Session& s);
void ReceiveError(app::Session& s, int n);
void RequestHangup(app::Session& s, int n);
void ComboBoxCOMChange(app::Session& s);

}  // namespace nx::link
