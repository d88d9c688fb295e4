// What the system tells about a serial port that QSerialPort would not open.
#pragma once

#include <map>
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

// Where the system names each USB serial port after its unit's make and serial number.
inline constexpr const char* kByIdDir = "/dev/serial/by-id";

// The by-id names in `dir`, keyed by the device each leads to; none when it is missing.
std::map<std::string, std::string> ByIdNames(const std::string& dir);

struct FoundPort {
  std::string Path;
  std::string UsbSerial;  // as the system's port list gives it; empty for a --port path
  bool Named = false;     // named on the command line: its place there is kept
};

// The ports in channel order, each with the serial the panel shows (the USB serial number,
// else the by-id name). A unit with a by-id name keeps its place across replugging and
// listing order: those come first, by that name; then the other USB ports by path (ttyUSB2
// before ttyUSB10); then the ports named on the command line, as named. A by-id unit that is
// missing leaves no gap: the units after it move up, as the search fills channel 1 first.
std::vector<seams::CandidatePort> ChannelOrder(const std::vector<FoundPort>& found,
                                               const std::map<std::string, std::string>& by_id);

}  // namespace nx::qt
