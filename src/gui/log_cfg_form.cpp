/*
 * Builds the log settings dialog by binding each control to its field in the session's LogCfgForm
 * state, so the dialog keeps no copy of the settings. Controls whose change has further effects
 * call an app handler and then refresh the shell; the others are only bound. The OK button closes
 * the dialog only when the app layer accepts the settings.
 */
#include "gui/log_cfg_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <span>

#include "app/log_files.h"
#include "base/text.h"
#include "gui/fixed_dialog.h"
#include "gui/widget_helpers.h"

namespace nx::gui {

namespace {

// Gives the buttons ids 0, 1, 2 and so on in the order of the items. The group is what gets bound,
// so reordering an item array changes which id stands for which choice.
QButtonGroup* RadioBox(QGroupBox* box, std::span<const base::Text> items) {
  auto* col = new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  int id = 0;
  for (const base::Text& item : items) {
    auto* b = new QRadioButton(Q(item), box);
    group->addButton(b, id++);
    col->addWidget(b);
  }
  return group;
}

}  // namespace

TLogCfgForm::TLogCfgForm(ShellContext& ctx, QWidget* parent) : QDialog(parent) {
  SetUpFixedDialog(*this, "LogCfgForm", "Config Log File.", 573, 375);
  auto& d = ctx.s.Ctl.LogCfgForm;
  auto& b = ctx.binder;
  // Copied into each handler, because this local is gone once the constructor returns while the
  // handlers live on with the controls.
  auto refresh = [&ctx] { ctx.ui.RefreshNow(); };

  auto* col = new QVBoxLayout(this);
  auto* log = new QCheckBox(Q(NX_TR("gui", "生成Logog文件")), this);
  log->setObjectName("CheckBoxLog");
  col->addWidget(log);
  b.Bind(log, d.CheckBoxLog, [&ctx, refresh] {
    app::CheckBoxLogClick(ctx.s);
    refresh();
  });

  auto* row = new QHBoxLayout;
  auto* creat = new QGroupBox("RadioGrpCreat", this);
  creat->setObjectName("RadioGrpCreat");
  auto* creat_group = RadioBox(creat, session::kLogNamingItems);
  b.Bind(creat, creat_group, d.RadioGrpCreat, [&ctx, refresh] {
    app::RadioGrpCreatClick(ctx.s);
    refresh();
  });
  auto* mode = new QGroupBox("RadioGroup1", this);
  // The object name differs from the box's title; lookups by name need this one.
  mode->setObjectName("RadioGrpMod");
  auto* mode_group = RadioBox(mode, session::kLogModeItems);
  b.Bind(mode, mode_group, d.RadioGrpMod);
  row->addWidget(creat);
  row->addWidget(mode);
  col->addLayout(row);
  auto* enc = new QGroupBox(Q(NX_TR("gui", "Log文件编码")), this);
  enc->setObjectName("RadioGrpEnc");
  auto* enc_group = RadioBox(enc, session::kLogEncodingItems);
  b.Bind(enc, enc_group, d.RadioGrpEnc);
  col->addWidget(enc);

  col->addWidget(new QLabel(Q(NX_TR("gui", "指定Log文件名：       ")), this));
  auto* name_row = new QHBoxLayout;
  auto* name = new QLineEdit(this);
  name->setObjectName("EditLogName");
  b.Bind(name, d.EditLogName);
  auto* browse = new QToolButton(this);
  browse->setObjectName("SpeedButtonOP");
  browse->setText(Q(NX_TR("gui", "浏览")));
  b.Bind(browse, d.SpeedButtonOP, [&ctx, refresh] {
    app::SpeedButtonOPClick(ctx.s);
    refresh();
  });
  name_row->addWidget(name, 1);
  name_row->addWidget(browse);
  col->addLayout(name_row);
  col->addStretch(1);

  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OK");
  // Enter in the name box therefore presses OK and goes through the same check as a click.
  ok->setDefault(true);
  col->addWidget(ok, 0, Qt::AlignHCenter);
  // An operator-given name left empty keeps the dialog open, with the name box focused.
  connect(ok, &QPushButton::clicked, this, [this, &ctx, name] {
    if (app::LogCfgOKClick(ctx.s)) {
      accept();
    } else {
      name->setFocus();
    }
  });
}

}  // namespace nx::gui
