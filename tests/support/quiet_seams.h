// Seams that do nothing, for benchmarks and fuzz targets that drive the core
// without a test framework, and a session on them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "seams/platform.h"
#include "seams/serial_port.h"
#include "seams/ui.h"
#include "session/session.h"
#include "support/session_rig.h"

namespace nxtest {

class QuietUi : public nx::seams::Ui {
 public:
  void InfoBox(std::string_view) override {}
  void ErrorBox(std::string_view) override {}
  bool ShowModal(nx::seams::Dialog) override { return false; }
  bool Ask(std::string_view) override { return false; }
  std::optional<std::string> OpenFile(const nx::seams::FileFilter&) override { return next_file; }
  std::optional<std::string> SaveFile(const nx::seams::FileFilter&) override { return next_file; }
  void SetClipboard(std::string_view) override {}
  void BusyCursor(bool) override {}
  void CloseMainWindow() override {}
  void Changed() override {}
  std::optional<std::string> next_file;  // the operator's choice in either file dialog
};

class FixedPlatform : public nx::seams::Platform {
 public:
  std::vector<nx::seams::CandidatePort> CandidatePorts() override { return {}; }
  std::string CurrentDir() override { return "."; }
  std::string ShortDate() override { return "2026-12-15"; }
  std::string LongTime() override { return "14:05:09"; }
  std::string IsoDate() override { return "2026-12-15"; }
  void RandomBytes(std::span<uint8_t> out) override {
    for (auto& b : out) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  }
  void Sleep50ms() override {}
  uint32_t seed = 1;
};

// An open port that takes every write; `keep` holds a copy of the last one.
class NullPort : public nx::seams::SerialPort {
 public:
  explicit NullPort(bool keep_copy = false) : keep_copy_(keep_copy) {}
  bool Open(std::string_view, std::string&) override { return true; }
  bool IsOpen() const override { return true; }
  void Close() override {}
  int Write(std::span<const uint8_t> bytes) override {
    if (keep_copy_) kept.assign(bytes.begin(), bytes.end());
    return 1;
  }
  std::vector<uint8_t> kept;

 private:
  bool keep_copy_;
};

// Takes the frame as the serial component would (it copies it for its writer).
struct CopyingPort : NullPort {
  CopyingPort() : NullPort(true) {}
};

// A port that never opens.
class ClosedPort : public nx::seams::SerialPort {
 public:
  bool Open(std::string_view, std::string&) override { return false; }
  bool IsOpen() const override { return false; }
  void Close() override {}
  int Write(std::span<const uint8_t>) override { return 0; }
};

// A session on quiet seams, at its start values.
template <class PortT = NullPort>
struct QuietSession : SessionRig<QuietUi, FixedPlatform, PortT> {
  QuietSession() { nx::session::ResetSession(this->s); }
};

}  // namespace nxtest
