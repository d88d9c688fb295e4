/*
 * Builds a small dialog of fixed size: a chip painted in code beside the product name, the version
 * and the Qt it was built with, and an OK button below that closes it.
 */
#include "gui/about_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/text.h"
#include "gui/widget_helpers.h"

namespace nx::gui {

namespace {

// A chip drawn in a few strokes stands in for the product picture.
QPixmap ChipPicture() {
  // A new QPixmap holds undefined pixels, so it is made transparent before anything is painted.
  QPixmap pix(72, 72);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::darkGray, 3));
  // The pins lie at y = 18, 30, 42 and 54 on both sides. They are drawn before the body, which
  // spans x 14 to 58 and so covers their inner ends at 16 and 56.
  for (int i = 0; i < 4; ++i) {
    int y = 18 + i * 12;
    p.drawLine(4, y, 16, y);
    p.drawLine(56, y, 68, y);
  }
  p.setBrush(QColor(30, 30, 60));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(14, 10, 44, 52, 4, 4);
  p.setBrush(Qt::white);
  p.drawEllipse(20, 16, 6, 6);
  return pix;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutForm");
  setWindowTitle("About");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  auto* row = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setPixmap(ChipPicture());
  row->addWidget(picture, 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  auto* product = new QLabel(Q(NX_TR("gui", "VarnixNX-Plus SPI Flash/EEP  编程器")), this);
  QFont bold = product->font();
  bold.setBold(true);
  product->setFont(bold);
  text->addWidget(product);
  text->addWidget(new QLabel("Version " NXPROG_VERSION, this));
  text->addWidget(
      new QLabel(QString::fromUtf8("nxprog: two-channel serial-memory programmer control"), this));
  text->addWidget(new QLabel("Built with Qt " QT_VERSION_STR " for Linux", this));
  row->addLayout(text);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* col = new QVBoxLayout(this);
  col->addLayout(row);
  col->addWidget(ok, 0, Qt::AlignHCenter);
  // layout() is `col`, installed by its constructor above; the constraint ties the dialog to the
  // layout's size hint, so longer text widens the window.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace nx::gui
#include "base/text.h"
#include "gui/widget_helpers.h"
