/*
 * Builds a dialog of two radio buttons, bound to the shared RdSetForm state, and an OK button. The
 * widgets hold no choice of their own: clicks go to the app functions, which get the shared state.
 */
#include "gui/read_size_form.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs.h"
#include "gui/fixed_dialog.h"
#include "gui/widget_helpers.h"

namespace nx::gui {

TRdSetForm::TRdSetForm(ShellContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  SetUpFixedDialog(*this, "RdSetForm", "Read Chip Setting Dialog", 329, 197);
  auto& d = ctx.s.Ctl.RdSetForm;
  auto* col = new QVBoxLayout(this);
  auto* chip = new QRadioButton(Q(app::kRadioBtnRCP), this);
  chip->setObjectName("RadioBtnRCP");
  auto* file = new QRadioButton(Q(app::kRadioBtnRFIL), this);
  file->setObjectName("RadioBtnRFIL");
  col->addWidget(chip);
  col->addWidget(file);
  ctx.binder.Bind(chip, d.RadioBtnRCP, [&ctx] { app::RdSetChoose(ctx.s, false); });
  ctx.binder.Bind(file, d.RadioBtnRFIL, [&ctx] { app::RdSetChoose(ctx.s, true); });
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("BitBtn1");
  ok->setDefault(true);
  col->addWidget(ok, 0, Qt::AlignHCenter);
  // The app function runs before accept() ends exec(), so its work is done when the caller gets
  // Accepted.
  connect(ok, &QPushButton::clicked, this, [this] {
    app::RdSetBitBtn1Click(ctx_.s);
    accept();
  });
}

void TRdSetForm::showEvent(QShowEvent* event) {
  app::RdSetFormShow(ctx_.s);
  // Refreshes now, not at the next event loop turn, so the dialog does not first appear with older
  // state.
  ctx_.ui.RefreshNow();
  QDialog::showEvent(event);
}

}  // namespace nx::gui
