#include "gui/command_windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "app/claimed_serials.h"
#include "app/commands.h"
#include "app/commands_production.h"
#include "app/fixed_serial.h"
#include "gui/address_write_form.h"
#include "gui/config_sn_form.h"
#include "gui/read_size_form.h"
#include "link/firmware_upgrade.h"

namespace nx::gui {

namespace {

using Command = void (*)(session::Session&);

// Keys meant for the main window itself go to FormKeyPress. A key that a focused
// control ignores (Return in a spin box, Space on a tab bar) also climbs up to the
// window; it was typed into that control and must not start Auto.
class FormKeys : public QObject {
 public:
  FormKeys(ShellContext& ctx, TNXProgrammer& w) : QObject(&w), ctx_(ctx), w_(w) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &w_ || event->type() != QEvent::KeyPress) return false;
    auto* panel = w_.findChild<QWidget*>("Panel1");
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus != &w_ && focus != panel) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (panel) panel->setFocus();
    char c = 0;
    if (key->key() == Qt::Key_Space) c = ' ';
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) c = '\r';
    if (c != 0 && app::FormKeyPress(ctx_.s, c)) {
      ctx_.ui.RefreshNow();
      return true;
    }
    return false;
  }

 private:
  ShellContext& ctx_;
  TNXProgrammer& w_;
};

void Connect(ShellContext& ctx, TNXProgrammer& w, const char* button, const char* action,
             Command command) {
  auto run = [&ctx, command] {
    command(ctx.s);
    ctx.ui.RefreshNow();
  };
  if (button) {
    if (auto* b = w.findChild<QToolButton*>(button))
      QObject::connect(b, &QToolButton::clicked, &w, run);
  }
  if (action) {
    if (auto* a = w.Action(action)) QObject::connect(a, &QAction::triggered, &w, run);
  }
}

// The production tab's widgets are bound already; their handlers run after the binder
// has stored the new state.
void ConnectProductionTab(ShellContext& ctx, TNXProgrammer& w) {
  auto refresh = [&ctx] { ctx.ui.RefreshNow(); };
  if (auto* numb = w.findChild<QSpinBox*>("SpinEditNumb")) {
    QObject::connect(numb, &QSpinBox::valueChanged, &w, [&ctx, refresh] {
      app::SpinEditNumbChange(ctx.s);
      refresh();
    });
  }
  if (auto* aut = w.findChild<QCheckBox*>("CheckBoxAut")) {
    QObject::connect(aut, &QCheckBox::clicked, &w, [&ctx, refresh] {
      app::CheckBoxAutClick(ctx.s);
      refresh();
    });
  }
  if (auto* sn = w.findChild<QCheckBox*>("CheckBoxSN")) {
    QObject::connect(sn, &QCheckBox::clicked, &w, [&ctx, refresh] {
      app::CheckBoxSNClick(ctx.s);
      refresh();
    });
  }
  // Checked when the operator leaves the box, not at every key.
  if (auto* counter = w.findChild<QLineEdit*>("SNEdit")) {
    QObject::connect(counter, &QLineEdit::editingFinished, &w, [&ctx, refresh] {
      app::SNEditExit(ctx.s);
      refresh();
    });
  }
  if (auto* product = w.findChild<QLineEdit*>("ProductEdit")) {
    QObject::connect(product, &QLineEdit::editingFinished, &w, [&ctx, refresh] {
      app::ProductEditChange(ctx.s);
      refresh();
    });
  }
  if (auto* fix = w.findChild<QPushButton*>("BitBtnFixSN")) {
    QObject::connect(fix, &QPushButton::clicked, &w, [&ctx, refresh] {
      app::BitBtnFixSNClick(ctx.s);
      refresh();
    });
  }
}

}  // namespace

void BuildCommandWindows(ShellContext& ctx, TNXProgrammer& w) {
  ctx.ui.RegisterDialog(seams::Dialog::ReadSize, new TRdSetForm(ctx, &w));
  ctx.ui.RegisterDialog(seams::Dialog::AddressWrite, new TSetAdrForm(ctx, &w));
  ctx.ui.RegisterDialog(seams::Dialog::ConfigSN, new TConfigSNForm(ctx, &w));

  Connect(ctx, w, "SpdBtnDownLoad", "DownloadToProgrammer1", app::SpdBtnDownLoadClick);
  Connect(ctx, w, "SpdBtnAutoP", "AutoProgramming1", app::SpdBtnAutoPClick);
  Connect(ctx, w, "SpdBtnBlkChk", "BlankCheck1", app::BlankCheck1Click);
  Connect(ctx, w, "SpdBtnErase", "EraseChip1", app::SpdBtnEraseClick);
  Connect(ctx, w, "SpdBtnProg", "Programming1", app::SpdBtnProgClick);
  Connect(ctx, w, "SpdBtnVerify", "Verification1", app::SpdBtnVerifyClick);
  // The hidden entry keeps its shortcut only while the window shows it.
  Connect(ctx, w, "SpeedButtonRD", "ReadTargetChipMemory1", app::SpeedButtonRDClick);
  Connect(ctx, w, nullptr, "ReadChipIDandStatus1", app::ReadChipIDandStatus1Click);
  Connect(ctx, w, nullptr, "AddressWrite1", app::AddressWrite1Click);
  Connect(ctx, w, nullptr, "DoOffLineMonitor1", app::DoOffLineMonitor1Click);
  Connect(ctx, w, nullptr, "DoFirmwareUpgrade1", link::DoFirmwareUpgrade1Click);

  ConnectProductionTab(ctx, w);
  w.installEventFilter(new FormKeys(ctx, w));
}

}  // namespace nx::gui
