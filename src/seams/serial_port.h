// What a channel needs of its serial port. Received chunks, receive errors and
// hang-ups come back as calls into the core.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nx::seams {

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens the port exclusively with the programmer's line settings; on failure
  // `error` holds the system's reason.
  virtual bool Open(std::string_view name, std::string& error) = 0;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;
  // Queued, never blocks: 1 when queued, 0 when dropped (port closed).
  virtual int Write(std::span<const uint8_t> bytes) = 0;
};

}  // namespace nx::seams
