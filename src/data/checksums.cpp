#include "data/checksums.h"

namespace nx::data {

void UpdateChecksums(app::Session&) {}
void ShowReadSummary(app::Session&) {}

}  // namespace nx::data
