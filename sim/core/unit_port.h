// A serial port whose far end is a unit in the same process: what the program writes
// goes straight to the unit; what the unit sends waits until the caller delivers it.
#pragma once

#include "core/unit.h"
#include "seams/serial_port.h"

namespace nx::sim {

class UnitPort : public seams::SerialPort {
 public:
  explicit UnitPort(Unit& unit) : unit_(unit) {}
  bool Open(std::string_view, std::string&) override {
    open_ = true;
    return true;
  }
  bool IsOpen() const override { return open_; }
  void Close() override { open_ = false; }
  int Write(std::span<const uint8_t> bytes) override {
    if (!open_ || bytes.empty()) return 0;
    ++writes_;
    unit_.Receive(bytes);
    return 1;
  }
  int Writes() const { return writes_; }
  Unit& unit() { return unit_; }

 private:
  Unit& unit_;
  bool open_ = true;
  int writes_ = 0;
};

}  // namespace nx::sim
