#include "gui/shell.h"

#include <QAction>
#include <QTimer>

#include "app/startup.h"
#include "gui/about_form.h"

namespace nx::gui {

Shell::Shell(const ShellOptions& options)
    : platform_(options.ports),
      session_(std::make_unique<app::Session>(ui_, platform_, comm1_, comm2_)),
      ctx_{*session_, binder_, ui_} {
  comm1_.setObjectName("SPxComm1");
  comm2_.setObjectName("SPxComm2");

  // Windows in their order of creation; only the main window is shown.
  main_window_ = std::make_unique<TNXProgrammer>(ctx_);
  auto* w = main_window_.get();
  ui_.SetMainWindow(w);
  ui_.SetRefresh([this] { binder_.Refresh(); });

  ui_.RegisterDialog(app::Dialog::About, new TAboutForm(w));

  // Windows and pages of the subsystems (one line each).

  QObject::connect(w->Action("About1"), &QAction::triggered, w,
                   [this] { app::About1Click(*session_); });

  timer1_ = new QTimer(w);
  timer1_->setObjectName("Timer1");
  timer1_->setTimerType(Qt::PreciseTimer);
  timer1_->setInterval(10);
  timer2_ = new QTimer(w);
  timer2_->setObjectName("Timer2");
  timer2_->setTimerType(Qt::PreciseTimer);
  timer2_->setInterval(170);

  binder_.Refresh();
}

Shell::~Shell() = default;

}  // namespace nx::gui
