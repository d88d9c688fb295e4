// What nxcli --help and --version print.
#pragma once

#include <string>

namespace nx::cli {

std::string HelpText();
std::string VersionText();

}  // namespace nx::cli
