/*
 * Builds a dialog with two text fields and an OK button. The binder copies each edit into the
 * session at once. The OK handler therefore gets the session alone and needs no widget.
 */
#include "gui/address_write_form.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs.h"

namespace nx::gui {

TSetAdrForm::TSetAdrForm(ShellContext& ctx, QWidget* parent) : QDialog(parent) {
  setObjectName("SetAdrForm");
  setWindowTitle("SetAdrForm");
  resize(438, 216);
  auto& d = ctx.s.Ctl.SetAdrForm;
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Start Address :  ", this), 0, 0);
  auto* address = new QLineEdit(this);
  address->setObjectName("EditAdr");
  grid->addWidget(address, 0, 1);
  ctx.binder.Bind(address, d.EditAdr);
  grid->addWidget(new QLabel("Data to Write: ", this), 1, 0);
  auto* bytes = new QLineEdit(this);
  bytes->setObjectName("EditData");
  bytes->setMaxLength(32767);
  grid->addWidget(bytes, 1, 1);
  ctx.binder.Bind(bytes, d.EditData);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("BitBtn1");
  ok->setDefault(true);
  grid->addWidget(ok, 2, 0, 1, 2, Qt::AlignHCenter);
  // Refused values leave the dialog open for correction.
  connect(ok, &QPushButton::clicked, this, [this, &ctx] {
    // Escape closes the dialog without this call, but what was typed is already in the session
    // fields.
    if (app::SetAdrBitBtn1Click(ctx.s)) accept();
  });
}

}  // namespace nx::gui
