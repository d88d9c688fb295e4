#include "gui/chip_select_form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "chips/chip_change.h"
#include "chips/chip_selection.h"
#include "chips/chip_texts.h"
#include "gui/widget_helpers.h"

namespace nx::gui {

TChipSeltForm::TChipSeltForm(ShellContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("ChipSeltForm");
  setWindowTitle(chips::text::kChipSeltCaption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(144, 47);

  label_ = new QLabel(Q(chips::text::kChipSeltLabel), this);
  label_->setObjectName("Label1");
  label_->move(8, 8);
  label_->installEventFilter(this);

  popup_ = new QMenu(this);
  popup_->setObjectName("PopupMenuNX");
  // Built once: the window lives for the whole run.
  AddItems(popup_, chips::BuildChipMenu());
}

void TChipSeltForm::AddItems(QMenu* menu, const std::vector<chips::ChipMenuItem>& items) {
  using Kind = chips::ChipMenuItem::Kind;
  for (const auto& item : items) {
    switch (item.kind) {
      case Kind::kSeparator:
        menu->addSeparator();
        break;
      case Kind::kSubmenu:
        AddItems(menu->addMenu(Q(item.Caption)), item.Items);
        break;
      case Kind::kEntry: {
        // Captions are shown as they are; an '&' would otherwise become an accelerator.
        QString caption = Q(item.Caption);
        caption.replace('&', "&&");
        const chips::ChipEntry* entry = item.Entry;
        connect(menu->addAction(caption), &QAction::triggered, this, [this, entry] {
          chips::ChooseChip(ctx_.s, *entry);
          accept();
        });
        break;
      }
    }
  }
}

void TChipSeltForm::PlaceAndPopUp() {
  const auto at = chips::ChipWindowPosition(ctx_.s);
  move(at.X, at.Y);
  popup_->popup(QPoint(ctx_.s.Ctl.ChipWindowX, ctx_.s.Ctl.ChipWindowY));
}

void TChipSeltForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const auto at = chips::ChipWindowPosition(ctx_.s);
  move(at.X, at.Y);
  // The menu opens once the window is on screen, so that it gets the input.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) PlaceAndPopUp();
  });
}

void TChipSeltForm::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  PlaceAndPopUp();
}

void TChipSeltForm::keyPressEvent(QKeyEvent* event) {
  // Only the close box leaves the window without a choice; Escape closes the menu alone.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TChipSeltForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && event->type() == QEvent::MouseButtonPress) {
    PlaceAndPopUp();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace nx::gui
