// nxcli: wires the core to the console, the two timers and the serial ports, then runs the
// steps of the command line in the event loop.
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands_texts.h"
#include "base/text_format.h"
#include "cli/args.h"
#include "cli/console_ui.h"
#include "cli/help.h"
#include "cli/json_events.h"
#include "cli/printer.h"
#include "cli/production_records.h"
#include "cli/step_runner.h"
#include "link/discovery.h"
#include "link/receive_path.h"
#include "qt/demo_units.h"
#include "qt/exit_signals.h"
#include "qt/job_file.h"
#include "qt/language.h"
#include "qt/qt_platform.h"
#include "qt/qt_serial_port.h"
#include "qt/supervision_timers.h"
#include "records/record_files.h"
#include "records/record_settings.h"

namespace {

using namespace nx;

bool NeedsAProgrammer(const cli::CommandLine& cl) {
  for (const auto& step : cl.Steps) {
    if (cli::NeedsProgrammer(step.Kind)) return true;
  }
  return false;
}

bool OnlyListsChips(const cli::CommandLine& cl) {
  for (const auto& step : cl.Steps) {
    if (step.Kind != cli::StepKind::ListChips) return false;
  }
  return true;
}

class QtJobFiles : public cli::JobFiles {
 public:
  bool Save(session::Session& s, const cli::Step& step, std::string& id,
            std::string& error) override {
    qt::JobFacts f;
    f.Product = step.Job.Product;
    f.Quantity = step.Job.Quantity;
    f.Expires = step.Job.Expires;
    f.Note = step.Job.Note;
    const passwd* pw = ::getpwuid(::geteuid());
    f.ReleasedBy = pw && pw->pw_name ? pw->pw_name : "";
    f.ReleasedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    return qt::WriteJobFile(s, f, step.Path, id, error);
  }
  bool Open(session::Session& s, const cli::Step& step, std::string& error) override {
    qt::CheckedJob job;
    return qt::OpenJob(s, step.Path, step.Job.Lot, step.Job.Operator, job, error);
  }
};

// Everything but the run's end event; returns the exit status. `events` is made once the
// command line asks for them.
int Run(int argc, char** argv, std::optional<cli::JsonEvents>& events) {
  // Before anything else, so that the process list shows the password no longer.
  if (records::ScrubPasswordArguments(argc, argv)) {
    std::fprintf(stderr, "nxcli: %s\n", records::PasswordRefusal("--records").c_str());
    return cli::kExitUsage;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  const cli::CommandLine cl = cli::ParseCommandLine(args);
  // With --json, standard output carries the events alone; what people read goes beside it.
  std::FILE* human = cl.Json ? stderr : stdout;
  cli::Printer out(human, stderr, isatty(fileno(human)) == 1);
  if (cl.Json && cl.Error.empty()) events.emplace(stdout);
  if (!cl.Error.empty()) {
    std::fprintf(stderr, "nxcli: %s\nTry 'nxcli --help'.\n", cl.Error.c_str());
    return cli::kExitUsage;
  }
  if (cl.Help) {
    out.Out(cli::HelpText());
    return cli::kExitOk;
  }
  if (cl.Version) {
    out.Out(cli::VersionText());
    return cli::kExitOk;
  }
  records::RecordTarget record_target;
  std::string record_note;
  if (!cli::ChooseRecords(cl.RecordsOption, record_target, record_note, out)) {
    return cli::kExitUsage;
  }
  // Before any step may name them: a save or log file never lands on the record.
  const records::HeldRecordFiles held_records(record_target.local_path);
  if (cl.Records) {
    QCoreApplication app(argc, argv);
    qt::InstallLanguage(qt::LocaleLanguage());
    std::ostream& listing = cl.Json ? std::cerr : std::cout;
    const int status = cli::RunRecords(*cl.Records, record_target, listing, std::cerr);
    listing.flush();
    return status;
  }
  if (cl.Serials) {
    QCoreApplication app(argc, argv);
    const int status = cli::RunSerials(*cl.Serials, record_target, std::cout, std::cerr);
    std::cout.flush();
    return status;
  }
  if (OnlyListsChips(cl)) {
    for (size_t i = 0; i < cl.Steps.size(); ++i) cli::PrintChipList(out);
    return cli::kExitOk;
  }

  // A reader that goes away (`nxcli ... | head`) must not end a run half-way on the chips.
  std::signal(SIGPIPE, SIG_IGN);
  QCoreApplication app(argc, argv);
  qt::InstallLanguage(qt::LocaleLanguage());
  std::vector<std::string> ports = cl.Ports;
  qt::DemoUnits demo_units;
  if (cl.Demo) {
    std::string error;
    if (!demo_units.Start(QCoreApplication::applicationDirPath(), error)) {
      out.Reason("demo mode: " + error);
      return cli::ExitStatus(cli::Failure::Station);
    }
    ports.insert(ports.end(), demo_units.Ports().begin(), demo_units.Ports().end());
  }

  // --port names the ports a script means; without it, the USB serial ports.
  qt::QtPlatform platform(ports, ports.empty());
  qt::QtSerialPort comm1, comm2;
  cli::ConsoleUi ui(out);
  auto session = std::make_unique<session::Session>(ui, platform, comm1, comm2);
  auto& s = *session;
  ui.SetSession(s);
  // Only runs that reach a chip leave rows: converting files leaves no database behind.
  std::optional<cli::RecordKeeping> keeping;
  if (NeedsAProgrammer(cl)) {
    keeping.emplace(s, record_target, record_note, out, events ? &*events : nullptr);
    // Refused before any chip is touched: its row would have nowhere to go.
    if (std::string why; !keeping->Keeps(why)) {
      const std::string reason = base::Format(app::text::kRecordRefused, why.c_str());
      out.Reason(reason);
      if (events) events->Refused(cli::RunRefusal::Record, reason);
      keeping->Finish();
      return cli::ExitStatus(cli::Failure::Station);
    }
  }
  QElapsedTimer clock;
  clock.start();
  cli::StepRunner runner(s, ui, out, cl.Steps, [&clock] { return clock.elapsed(); });
  runner.ExpectUnits(cli::ExpectedUnits(cl));
  if (events) runner.ReportTo(&*events);
  QtJobFiles jobs;
  runner.UseJobFiles(&jobs);
  bool advance_posted = false;
  // After every event: a wait that is over ends outside the event that ended it.
  std::function<void()> poll = [&] {
    if (runner.Finished()) {
      QCoreApplication::quit();
      return;
    }
    if (advance_posted || !runner.Poll()) return;
    advance_posted = true;
    QTimer::singleShot(0, &app, [&] {
      advance_posted = false;
      runner.Advance();
      poll();
    });
  };

  comm1.OnData([&](std::span<const uint8_t> chunk) {
    link::SPxComm1ReceiveData(s, chunk);
    poll();
  });
  comm2.OnData([&](std::span<const uint8_t> chunk) {
    link::SPxComm2ReceiveData(s, chunk);
    poll();
  });
  comm1.OnHangup([&] {
    runner.HangUp(0);
    link::SPxComm1RequestHangup(s);
    poll();
  });
  comm2.OnHangup([&] {
    runner.HangUp(1);
    link::SPxComm2RequestHangup(s);
    poll();
  });

  qt::ExitSignals exit_signals([&](int signo) {
    runner.Interrupt(signo);
    poll();
  });

  // The window's two timers; each tick is an event after which a wait may be over.
  qt::SupervisionTimers timers(s, &app, [&] { poll(); });
  runner.Start();
  poll();
  if (!runner.Finished()) app.exec();
  // Rows that reached no file: the record could not be written.
  if (keeping && !keeping->Finish()) runner.NoteFailure(cli::Failure::Station);
  return runner.Close();
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<nx::cli::JsonEvents> events;
  const int status = Run(argc, argv, events);
  if (events) events->End(status);
  return status;
}
