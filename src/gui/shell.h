// The whole shell of one run: the core's session, its seams in Qt, the windows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/binder.h"
#include "gui/main_window.h"
#include "gui/qt_ui.h"
#include "gui/shell_context.h"
#include "qt/qt_platform.h"
#include "qt/qt_serial_port.h"
#include "qt/supervision_timers.h"
#include "records/claim_store.h"
#include "records/record_files.h"
#include "records/record_writer.h"
#include "session/session.h"

namespace nx::gui {

struct ShellOptions {
  ShellOptions() = default;
  // Only the ports: what most tests and benchmarks give.
  explicit ShellOptions(std::vector<std::string> port_paths) : ports(std::move(port_paths)) {}

  std::vector<std::string> ports;  // --port PATH, searched after the USB serial ports
  // Where the ports' stable names are looked up (tests give a folder of their own).
  std::string by_id_dir = qt::kByIdDir;
  // Where production rows go; an empty local path means ProductionRecords.db in the
  // working directory.
  records::RecordTarget records;
  // Why the lasting choice of database was refused (told in the log; rows stay local).
  std::string records_refusal;
  // The product kept in the program's settings; none: the settings are neither read nor
  // written (tests).
  std::optional<std::string> kept_product;
  // The last chip, folder, recent files, log-file choice and window position are kept in
  // the program's settings file and put back at start (nxprog; tests ask for it).
  bool remember = false;
};

class Shell {
 public:
  explicit Shell(const ShellOptions& options);
  ~Shell();
  TNXProgrammer& MainWindow() { return *main_window_; }
  session::Session& Session() { return *session_; }
  // Ends the run on a signal: open dialogs are cancelled, no box opens, and the main
  // window closes through its one close path.
  void CloseOnSignal(int signo);

 private:
  void BuildRecords(const ShellOptions& options);

  QtUi ui_;
  qt::QtPlatform platform_;
  qt::QtSerialPort comm1_, comm2_;
  std::unique_ptr<session::Session> session_;
  Binder binder_;
  ShellContext ctx_;
  std::unique_ptr<TNXProgrammer> main_window_;
  std::unique_ptr<qt::SupervisionTimers> timers_;
  // Declared before the writer, so that its files stay held until it is gone.
  std::unique_ptr<records::HeldRecordFiles> held_records_;
  std::unique_ptr<records::RecordWriter> records_;
  std::unique_ptr<records::ClaimStore> claims_;
};

}  // namespace nx::gui
