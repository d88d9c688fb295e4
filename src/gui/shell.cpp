#include "gui/shell.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSysInfo>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "app/startup.h"
#include "gui/about_form.h"
#include "gui/chip_windows.h"
#include "gui/command_windows.h"
#include "gui/compare_form.h"
#include "gui/data_windows.h"
#include "gui/file_windows.h"
#include "gui/record_windows.h"
#include "gui/remembered.h"
#include "link/discovery.h"
#include "link/receive_path.h"
#include "records/record_settings.h"
#include "records/record_texts.h"
#include "session/log_lines.h"
#include "session/production_record.h"

namespace nx::gui {

// The order of the member declarations matters: the session is built on the UI, the platform and
// the ports, and the context on the session and the binder, so each must be declared after what it
// refers to.
Shell::Shell(const ShellOptions& options)
    : platform_(options.ports, true, options.by_id_dir),
      session_(std::make_unique<session::Session>(ui_, platform_, comm1_, comm2_)),
      ctx_{*session_, binder_, ui_} {
  comm1_.setObjectName("SPxComm1");
  comm2_.setObjectName("SPxComm2");
  comm1_.OnData([this](std::span<const uint8_t> chunk) {
    QtUi::FromLine line(ui_);
    link::SPxComm1ReceiveData(*session_, chunk);
  });
  comm2_.OnData([this](std::span<const uint8_t> chunk) {
    QtUi::FromLine line(ui_);
    link::SPxComm2ReceiveData(*session_, chunk);
  });
  comm1_.OnHangup([this] { link::SPxComm1RequestHangup(*session_); });
  comm2_.OnHangup([this] { link::SPxComm2RequestHangup(*session_); });

  // Windows in their order of creation; only the main window is shown.
  main_window_ = std::make_unique<TNXProgrammer>(ctx_);
  auto* w = main_window_.get();
  ui_.SetMainWindow(w);
  ui_.SetRefresh([this] { binder_.Refresh(); });

  ui_.RegisterDialog(seams::Dialog::About, new TAboutForm(w));

  // Windows and pages of the subsystems (one line each).
  BuildChipWindows(ctx_, *w);
  BuildDataWindows(ctx_, *w);
  BuildCommandWindows(ctx_, *w);
  BuildCompareWindow(ctx_, *w);
  BuildFileWindows(ctx_, *w);
  BuildRecords(options);
  // No pointer is kept, since the window owns the object.
  if (options.remember) new Remembered(ctx_, *w);

  QObject::connect(w->Action("About1"), &QAction::triggered, w,
                   [this] { app::About1Click(*session_); });

  timers_ = std::make_unique<qt::SupervisionTimers>(*session_, w);

  binder_.Refresh();
}

void Shell::CloseOnSignal(int signo) {
  // A second signal changes nothing: the number of the first one stays.
  if (session_->ExitSignal != 0) return;
  session_->ExitSignal = signo;
  // Set before the dialogs are rejected, so that what their handlers have to say opens no new box.
  ui_.SetQuiet(true);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top == main_window_.get() || !top->isVisible()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(top)) {
      dialog->reject();
    } else if (top->inherits("QMenu")) {
      top->close();
    }
  }
  // Closed last, because modal dialogs and menus can run event loops of their own, which have to
  // end first.
  main_window_->close();
}

void Shell::BuildRecords(const ShellOptions& options) {
  records::WriterOptions o;
  o.target = options.records;
  if (o.target.local_path.empty()) {
    o.target.local_path =
        (std::filesystem::path(platform_.CurrentDir()) / records::kLocalFileName).string();
  }
  held_records_ = std::make_unique<records::HeldRecordFiles>(o.target.local_path);
  records_ = std::make_unique<records::RecordWriter>(o);
  session_->Rec.Station = QSysInfo::machineHostName().toStdString();
  if (!o.target.off) {
    session_->Rec.Sink = records_.get();
    claims_ = std::make_unique<records::ClaimStore>(o.target);
    session_->Rec.Claims = claims_.get();
  }
  if (options.kept_product) {
    session_->Ctl.ProductEdit.Text = *options.kept_product;
    // Kept as soon as the operator leaves the box, so a crash loses no product.
    if (auto* box = main_window_->findChild<QLineEdit*>("ProductEdit")) {
      QObject::connect(box, &QLineEdit::editingFinished, main_window_.get(), [this] {
        QSettings settings = records::ProgramSettings();
        records::KeepProduct(settings, session_->Ctl.ProductEdit.Text);
      });
    }
  }
  BuildRecordWindows(ctx_, *main_window_, *records_, o.target);
  if (o.target.off) {
    // Without a sink the writer never runs: the record window still reads what is there.
    QTimer::singleShot(0, main_window_.get(), [this] {
      session::AddInfoLine(*session_, records::text::RecordsOff().toStdString(),
                           session::LineKind::Warning);
    });
  } else {
    records_->Start();  // after its signals are connected: a failure at start is told
  }
  if (!options.records_refusal.empty()) {
    // After the start-up lines, which the first showing of the window writes.
    QTimer::singleShot(0, main_window_.get(), [this, text = options.records_refusal] {
      session::AddInfoLine(*session_,
                           records::text::LocalOnly(QString::fromStdString(text)).toStdString());
    });
  }
}

Shell::~Shell() {
  // Operations still running end as unfinished; the writer then stores what it holds.
  session::CloseOpenRecords(*session_);
  session_->Rec.Sink = nullptr;
  session_->Rec.Claims = nullptr;
  records_->Stop();
  // The window is closing: only the terminal can still hear of rows no file took.
  if (const int64_t lost = records_->InMemory(); lost > 0) {
    std::fprintf(stderr, "nxprog: %s\n", records::text::Lost(lost).toUtf8().constData());
  }
  records_.reset();
  claims_.reset();
}

}  // namespace nx::gui
