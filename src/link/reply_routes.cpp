#include "link/reply_routes.h"

namespace nx::link {

// The off-line monitor and the firmware upgrade arrive with their own issues and
// fill these in; identification lives with device discovery.
void HandleOfflineReport(app::Session&, int) {}
void ContinueFirmwareUpgrade(app::Session&, int) {}

}  // namespace nx::link
