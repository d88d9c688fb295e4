// Operating-system services for the core: ports to search, directory, date and time.
#pragma once

#include <string>
#include <vector>

#include "qt/port_facts.h"
#include "seams/platform.h"

namespace nx::qt {

class QtPlatform : public seams::Platform {
 public:
  // Paths given with --port, searched after the USB serial ports; without `usb_ports`,
  // searched alone (nxcli's --port names the ports a script means).
  // `by_id_dir`: where the ports' stable names are found (port_facts.h).
  explicit QtPlatform(std::vector<std::string> extra_ports = {}, bool usb_ports = true,
                      std::string by_id_dir = kByIdDir)
      : extra_ports_(std::move(extra_ports)),
        usb_ports_(usb_ports),
        by_id_dir_(std::move(by_id_dir)) {}

  std::vector<seams::CandidatePort> CandidatePorts() override;
  std::string CurrentDir() override;
  std::string ShortDate() override;
  std::string LongTime() override;
  std::string IsoDate() override;
  void RandomBytes(std::span<uint8_t> out) override;
  void Sleep50ms() override;

 private:
  std::vector<std::string> extra_ports_;
  bool usb_ports_;
  std::string by_id_dir_;
};

}  // namespace nx::qt
