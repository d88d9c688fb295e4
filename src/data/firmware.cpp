#include "data/firmware.h"

namespace nx::data {

// Reading and checking the image arrives with the firmware upgrade.
void LoadFirmwareImage(app::Session&, const std::string&) {}

}  // namespace nx::data
