// The firmware image file and the upgrade of the programmers.
#pragma once

#include <string>
#include <string_view>

#include "app/session.h"

namespace nx::data {

void LoadFirmwareImage(app::Session& s, const std::string& path);
// Whether the identification text shows older firmware than the loaded image.
bool FirmwareIsOlder(const app::Session& s, std::string_view ident_text);
// Starts the upgrade of channel n; does nothing while no image is loaded.
void StartFirmwareUpgrade(app::Session& s, int n);

}  // namespace nx::data
