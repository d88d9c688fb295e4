// Demo mode's firmware image, so that the demo starts without the missing-image box.
#pragma once

#include <QString>

namespace nx::qt {

// Writes "VRxNXPlus.VFR" into the working directory with `simulator`'s make-image,
// unless a file of that name is there already; false when it could not.
bool ProvideDemoFirmware(const QString& simulator);

}  // namespace nx::qt
