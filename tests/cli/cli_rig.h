// nxcli's steps on the core with two units in the same process: the console Ui and the
// printing as nxcli wires them, time advanced by the rig's timer ticks, output kept in
// memory.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/supervision.h"
#include "cli/args.h"
#include "cli/console_ui.h"
#include "cli/printer.h"
#include "cli/step_runner.h"
#include "core/unit.h"
#include "core/unit_port.h"
#include "link/receive_path.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace nxtest {

// A FILE* whose bytes end up in a string.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&data_, &size_)) {}
  ~MemoryStream() {
    std::fclose(file_);
    std::free(data_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  std::FILE* file() { return file_; }
  std::string Text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

class CliRig {
 public:
  static constexpr int kTicksPerTimer2 = 17;

  // `ports` is what the platform lists; "u1" and "u2" lead to the two units.
  explicit CliRig(std::vector<std::string> ports = {"u1", "u2"}) {
    platform.ports = std::move(ports);
    platform.current_dir = temp.path();
    ui.SetSession(s);
  }

  // Parses `args`, runs the steps to their end and closes; returns the exit status.
  int Run(const std::vector<std::string>& args, int max_ticks = 200000) {
    const cli::CommandLine cl = cli::ParseCommandLine(args);
    if (!cl.Error.empty()) return cli::kExitUsage;
    runner = std::make_unique<cli::StepRunner>(s, ui, out, cl.Steps, [this] { return now_ms; });
    runner->ExpectUnits(cli::ExpectedUnits(cl));
    runner->Start();
    for (int t = 0; t < max_ticks && !runner->Finished(); ++t) {
      Deliver();
      if (on_event) on_event(t);
      if (runner->Finished()) break;
      now_ms += 10;
      app::Timer1Timer(s);
      if (t % kTicksPerTimer2 == 0) app::Timer2Timer(s);
      Poll();
    }
    return runner->Close();
  }

  // Whatever the units sent reaches the core, a chunk at a time, each an event.
  void Deliver() {
    std::vector<uint8_t> chunk;
    for (bool any = true; any;) {
      any = false;
      for (int n = 0; n < nx::session::kChannels; ++n) {
        if (!port(n).IsOpen() || !unit(n).NextChunk(chunk)) continue;
        any = true;
        link::ReceiveData(s, n, chunk);
        if (on_event) on_event(-1);
        Poll();
      }
    }
  }
  void Poll() {
    if (runner->Poll()) runner->Advance();
  }

  sim::Unit& unit(int n) { return n == 0 ? unit1 : unit2; }
  sim::UnitPort& port(int n) { return n == 0 ? port1 : port2; }
  std::string Out() { return stdout_.Text(); }
  std::string Err() { return stderr_.Text(); }

  // The working directory: the Log folder and the files of the steps.
  TempDir temp;
  std::string Path(const std::string& name) const { return temp.path() + "/" + name; }
  int64_t now_ms = 0;
  // After every delivered chunk (-1) and before every tick (its number).
  std::function<void(int)> on_event;
  sim::Unit unit1, unit2;
  sim::UnitPort port1{unit1}, port2{unit2};
  FakePlatform platform;
  MemoryStream stdout_, stderr_;
  cli::Printer out{stdout_.file(), stderr_.file(), false};
  cli::ConsoleUi ui{out};
  std::unique_ptr<session::Session> session =
      std::make_unique<session::Session>(ui, platform, port1, port2);
  session::Session& s = *session;
  std::unique_ptr<cli::StepRunner> runner;
};

}  // namespace nxtest
