/*
 * Lets the operator enter an address and a text for a fixed serial number. The binder ties both
 * edits to the ConfigSNForm record in the session, and the OK handler passes no values itself: the
 * application command works from the session and its result decides whether the dialog closes.
 */
#include "gui/config_sn_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/fixed_serial.h"
#include "base/text.h"
#include "gui/fixed_dialog.h"
#include "gui/widget_helpers.h"

namespace nx::gui {

TConfigSNForm::TConfigSNForm(ShellContext& ctx, QWidget* parent) : QDialog(parent) {
  SetUpFixedDialog(*this, "ConfigSNForm", "Config S/N Constant", 438, 195);
  auto& d = ctx.s.Ctl.ConfigSNForm;
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(Q(NX_TR("gui", "数据存储首地址：   ")), this), 0, 0);
  auto* address = new QLineEdit(this);
  address->setObjectName("AddrEditSN");
  address->setMaxLength(10);
  address->setStyleSheet("color: blue; font-weight: bold;");
  grid->addWidget(address, 0, 1);
  ctx.binder.Bind(address, d.AddrEditSN);
  grid->addWidget(new QLabel(Q(NX_TR("gui", "数据内容：   ")), this), 1, 0);
  auto* text = new QLineEdit(this);
  text->setObjectName("EditDataSN");
  text->setMaxLength(255);
  grid->addWidget(text, 1, 1);
  ctx.binder.Bind(text, d.EditDataSN);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("BitBtnOK");
  // Enter in either edit presses OK.
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("BitBtnCancel");
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addStretch(1);
  grid->addLayout(row, 2, 0, 1, 2);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Refused values leave the dialog open for correction.
  connect(ok, &QPushButton::clicked, this, [this, text, &ctx] {
    // Taken before the command runs, so the focus decision rests on what the operator entered.
    const bool empty = ctx.s.Ctl.ConfigSNForm.EditDataSN.Text.empty();
    const bool close = app::ConfigSNBitBtnOKClick(ctx.s);
    if (empty) text->setFocus();
    // Refreshes before closing, so the widgets follow the session even when the dialog stays open.
    ctx.ui.RefreshNow();
    if (close) accept();
  });
}

}  // namespace nx::gui
