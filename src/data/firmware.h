// The firmware image file and the upgrade of the programmers.
#pragma once

#include <string>

#include "app/session.h"

namespace nx::data {

void LoadFirmwareImage(app::Session& s, const std::string& path);

}  // namespace nx::data
