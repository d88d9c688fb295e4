// nxprog: wires the shell together and runs the event loop.
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "gui/high_dpi.h"
#include "gui/shell.h"
#include "qt/demo_units.h"
#include "qt/exit_signals.h"
#include "qt/language.h"
#include "records/record_settings.h"

namespace {

// Milliseconds since this process started, from the kernel's record of it.
double MsSinceProcessStart() {
  // Field 22 of this line is the start time in clock ticks since boot, so the loop leaves it in
  // field after 22 reads. Splitting at white space counts right because the program's name, field
  // 2, holds no space.
  std::ifstream stat("/proc/self/stat");
  std::string field;
  for (int i = 0; i < 22 && stat >> field; ++i) {
  }
  const auto ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  // The boot clock counts from the same origin as the start time, so the two can be subtracted. At
  // 100 ticks a second, a start at 512300 is 5123.0 s; with the clock at 5123.25 s the result is
  // 250 ms.
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double now_s = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  return (now_s - std::stod(field) / ticks) * 1000.0;
}

// The first installed family in the list wins; with none of them, Qt's default font stays. The
// font database needs the application object, so this runs after it is made.
void UseCjkFont(QApplication& app) {
  for (const char* family : {"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Micro Hei"}) {
    if (QFontDatabase::hasFamily(family)) {
      QFont f(family);
      f.setPixelSize(12);
      app.setFont(f);
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, so that the process list shows the password no longer.
  if (nx::records::ScrubPasswordArguments(argc, argv)) {
    std::fprintf(stderr, "nxprog: %s\n", nx::records::PasswordRefusal("--records").c_str());
    return 2;
  }
  nx::gui::PassFractionalScales();
  QApplication app(argc, argv);
  QApplication::setApplicationName("VarnixNX-Plus  Flash Programmer");
  UseCjkFont(app);

  QCommandLineParser parser;
  parser.setApplicationDescription("Control program of the VarnixNX-Plus serial-memory programmer");
  parser.addHelpOption();
  QCommandLineOption port("port", "Also search serial port PATH for a programmer (repeatable).",
                          "PATH");
  QCommandLineOption screenshot(
      "screenshot", "Save a picture of the main window to FILE once it is shown, then exit.",
      "FILE");
  QCommandLineOption exit_shown(
      "exit-when-shown", "Print the start-up time once the main window is shown, then exit.");
  QCommandLineOption demo("demo", "Start two programmer units in software (nxsim) and use them.");
  QCommandLineOption records(
      nx::records::kOptionName,
      "Where production rows go, kept for later runs: 'local' (ProductionRecords.db in the "
      "working directory), a PostgreSQL connection string without a password (the password "
      "then comes from ~/.pgpass), or a file only you can read that holds the connection "
      "string. Rows always land in the local file first. 'none' keeps no record.",
      "DB");
  parser.addOptions({port, screenshot, exit_shown, demo, records});
  // Ends the program itself for --help and for options it does not know, so nothing below runs
  // then.
  parser.process(app);

  nx::gui::ShellOptions options;
  options.remember = true;
  {
    QSettings settings = nx::records::ProgramSettings();
    // Before the first window or text is made: the operator's choice, else the locale's.
    const auto kept = nx::qt::LanguageNamed(settings.value(nx::qt::kLanguageKey).toString());
    nx::qt::InstallLanguage(kept.value_or(nx::qt::LocaleLanguage()));
    std::optional<std::string> where;
    if (parser.isSet(records)) where = parser.value(records).toStdString();
    std::string error;
    if (!nx::records::ChooseRecordTarget(settings, where, QDir::currentPath().toStdString(),
                                         options.records, error)) {
      // A target refused from the command line ends the program. One refused without the option is
      // only passed on, and the window still opens.
      if (where) {
        std::fprintf(stderr, "nxprog: %s\n", error.c_str());
        return 2;
      }
      options.records_refusal = error;
    }
    options.kept_product = nx::records::KeptProduct(settings);
  }
  for (const auto& p : parser.values(port)) options.ports.push_back(p.toStdString());
  // Declared before the shell, so it is destroyed after it: the units outlast the shell that uses
  // their ports.
  nx::qt::DemoUnits demo_units;
  if (parser.isSet(demo)) {
    std::string error;
    if (!demo_units.Start(QCoreApplication::applicationDirPath(), error)) {
      std::fprintf(stderr, "nxprog: demo mode: %s\n", error.c_str());
      return 1;
    }
    options.ports.insert(options.ports.end(), demo_units.Ports().begin(), demo_units.Ports().end());
  }
  nx::gui::Shell shell(options);
  auto& window = shell.MainWindow();
  nx::qt::ExitSignals exit_signals([&shell](int signo) { shell.CloseOnSignal(signo); });

  // If both options are given, this one wins and no picture is saved.
  if (parser.isSet(exit_shown)) {
    window.OnShown([] {
      std::printf("main window shown %.1f ms after process start\n", MsSinceProcessStart());
      std::fflush(stdout);
      // The callback runs inside show(), before exec() has started, when an exit call would have
      // no effect. The timer delays it until the event loop runs.
      QTimer::singleShot(0, [] { QApplication::exit(0); });
    });
  } else if (parser.isSet(screenshot)) {
    QString file = parser.value(screenshot);
    window.OnShown([&window, file] {
      QTimer::singleShot(300, &window, [&window, file] {
        window.grab().save(file);
        QApplication::exit(0);
      });
    });
  }
  window.show();
  const int rc = app.exec();
  // As a shell reports a program ended by a signal, though every exit step ran.
  const int signo = shell.Session().ExitSignal;
  // SIGTERM, number 15, gives 143; without a signal the event loop's own code is returned.
  return signo != 0 ? 128 + signo : rc;
}
