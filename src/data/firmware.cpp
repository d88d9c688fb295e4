#include "data/firmware.h"

namespace nx::data {

// Reading and checking the image, and the upgrade itself, arrive with the
// firmware upgrade; until then no image is ever loaded.
void LoadFirmwareImage(app::Session&, const std::string&) {}

bool FirmwareIsOlder(const app::Session&, std::string_view) {
  return false;
}

void StartFirmwareUpgrade(app::Session&, int) {}

}  // namespace nx::data
