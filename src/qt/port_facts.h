// What the system tells about a serial port that QSerialPort would not open.
#pragma once

#include <string>
#include <vector>

#include "seams/port_refusal.h"

namespace nx::qt {

// `locked_or_denied`: QSerialPort's PermissionError, which it also gives for a port another
// program's lock file holds; `serial_text` its words, used when open(2) alone succeeds.
seams::PortFacts GatherPortFacts(const std::string& path, bool locked_or_denied,
                                 const std::string& serial_text);

// The processes whose open files lead to `path` (a symlink is followed), each once, as far
// as /proc lets this user see.
std::vector<seams::PortHolder> PortHolders(const std::string& path);

}  // namespace nx::qt
