// Fakes of the core's seams: they record what the core asked for.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "seams/platform.h"
#include "seams/record_sink.h"
#include "seams/serial_port.h"
#include "seams/ui.h"
#include "session/session.h"
#include "support/session_rig.h"

namespace nxtest {

using namespace nx;

// Each call leaves its trace in a public field, and the replies come from fields a test sets
// beforehand, so no call waits for an operator.
class FakeUi : public seams::Ui {
 public:
  void InfoBox(std::string_view text) override { info_boxes.emplace_back(text); }
  void ErrorBox(std::string_view text) override { error_boxes.emplace_back(text); }
  // The dialog is recorded before the hook runs, so `on_modal` already finds it in `shown`. Once a
  // hook is set, its result counts and `modal_result` is ignored.
  bool ShowModal(seams::Dialog which) override {
    shown.push_back(which);
    if (on_modal) return on_modal(which);
    return modal_result;
  }
  bool Ask(std::string_view text) override {
    questions.emplace_back(text);
    return answer;
  }
  std::optional<std::string> OpenFile(const seams::FileFilter& f) override {
    filters.push_back(f);
    return next_file;
  }
  std::optional<std::string> SaveFile(const seams::FileFilter& f) override {
    filters.push_back(f);
    return next_file;
  }
  void SetClipboard(std::string_view text) override { clipboard = text; }
  void BusyCursor(bool on) override { busy = on; }
  void CloseMainWindow() override { ++close_requests; }
  void Changed() override { ++changes; }

  std::vector<std::string> info_boxes;
  std::vector<std::string> error_boxes;
  std::vector<seams::Dialog> shown;
  std::function<bool(seams::Dialog)> on_modal;
  // Dialogs and questions are accepted unless a test says otherwise; QuietUi answers false to
  // both.
  bool modal_result = true;
  std::vector<std::string> questions;
  bool answer = true;
  std::vector<seams::FileFilter> filters;
  // Shared by OpenFile and SaveFile: a test that goes through both gets the same path unless it
  // changes this in between. Empty by default, so neither returns a file.
  std::optional<std::string> next_file;
  std::string clipboard;
  bool busy = false;
  int close_requests = 0;
  int changes = 0;
};

class FakePlatform : public seams::Platform {
 public:
  // The ports that open, then those that would not.
  std::vector<seams::CandidatePort> CandidatePorts() override {
    std::vector<seams::CandidatePort> all;
    for (const auto& p : ports) all.push_back({p, std::nullopt, {}});
    all.insert(all.end(), refused.begin(), refused.end());
    return all;
  }
  std::string CurrentDir() override { return current_dir; }
  std::string ShortDate() override { return date; }
  std::string LongTime() override { return time; }
  std::string IsoDate() override { return iso_date; }
  // A repeatable sequence: the state carries over between calls, and each byte is its low eight
  // bits. From seed 1 the first two bytes are 0xA6 and 0xE7. FixedPlatform takes higher bits of
  // the same state, so its bytes differ.
  void RandomBytes(std::span<uint8_t> out) override {
    for (auto& b : out) b = static_cast<uint8_t>(seed = seed * 1103515245u + 12345u);
  }
  void Sleep50ms() override { ++sleeps; }
  int64_t UtcMs() override { return utc_ms; }

  std::vector<std::string> ports;
  std::vector<seams::CandidatePort> refused;
  std::string current_dir = ".";
  // The dates, the time and `utc_ms` are independent fields; a test that moves one must move the
  // others itself.
  std::string date = "2026-12-15";
  std::string time = "14:05:09";
  std::string iso_date = "2026-12-15";
  uint32_t seed = 1;
  int sleeps = 0;
  int64_t utc_ms = 1797343509000;  // 2026-12-15T14:05:09.000Z
};

class FakeSerialPort : public seams::SerialPort {
 public:
  // A refused attempt is still listed in `opened`, and leaves `open` as it was.
  bool Open(std::string_view name, std::string& error) override {
    opened.emplace_back(name);
    if (fail_open) {
      error = open_error;
      return false;
    }
    open = true;
    return true;
  }
  bool IsOpen() const override { return open; }
  void Close() override {
    open = false;
    ++closes;
  }
  // Returns 1 for a taken write, not a byte count. Each call becomes one entry in `written`, so
  // frame boundaries survive; a closed port records nothing.
  int Write(std::span<const uint8_t> bytes) override {
    if (!open) return 0;
    written.emplace_back(bytes.begin(), bytes.end());
    return 1;
  }

  // ConnectedChannels sets this directly, so `opened` stays empty there.
  bool open = false;
  bool fail_open = false;
  std::string open_error = "No such file or directory";
  std::vector<std::string> opened;
  std::vector<std::vector<uint8_t>> written;
  int closes = 0;
};

class FakeRecordSink : public seams::RecordSink {
 public:
  void Write(const seams::ProductionRow& row) override { rows.push_back(row); }
  // The reason doubles as the answer: an empty `refusal` means rows are kept, and `why` is
  // overwritten either way. Write does not consult it.
  bool Keeps(std::string& why) override {
    why = refusal;
    return refusal.empty();
  }
  std::vector<seams::ProductionRow> rows;
  std::string refusal;  // set: the record takes no rows, for this reason
};

// A fresh session with fakes on every seam.
using Harness = SessionRig<FakeUi, FakePlatform, FakeSerialPort>;

}  // namespace nxtest
