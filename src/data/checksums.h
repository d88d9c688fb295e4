// Checksums of the chip range and the read-back summary.
#pragma once

#include "app/session.h"

namespace nx::data {

void UpdateChecksums(app::Session& s);
void ShowReadSummary(app::Session& s);

}  // namespace nx::data
