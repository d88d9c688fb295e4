// Supervision of running operations by the two timers: time-outs, the end of a raw
// chip read, and the pace of the raw bursts of bulk programming.
#pragma once

#include "session/session.h"

namespace nx::app {

// Timer1, every 10 ms.
void Timer1Timer(session::Session& s);
// Timer2, every 170 ms: one 32 KB burst per pushing channel.
void Timer2Timer(session::Session& s);

}  // namespace nx::app
