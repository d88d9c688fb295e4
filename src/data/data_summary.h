// What a data-file load or a read-back reports about the buffer, the trimming of the chip
// range to the data present, and the DataFlash page conversion.
#pragma once

#include "session/session.h"

namespace nx::data {

void ShowDataSummary(session::Session& s);
void TrimToActualData(session::Session& s);
// 4096 pages of 528 bytes become 512-byte pages, with the 16 spare bytes of each page
// gathered at 0x200000.
void RepackDataFlash(session::Session& s);

}  // namespace nx::data
