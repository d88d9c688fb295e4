// The chip-selection window: a label and the catalogue menu, which pops up beside DevButton
// as soon as the window shows.
#pragma once

#include <QDialog>
#include <vector>

#include "chips/chip_menu.h"
#include "gui/shell_context.h"

class QLabel;
class QMenu;

namespace nx::gui {

class TChipSeltForm : public QDialog {
  Q_OBJECT
 public:
  TChipSeltForm(ShellContext& ctx, QWidget* parent);
  QMenu* PopupMenuNX() const { return popup_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;  // FormClick
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;  // Label1Click

 private:
  void PlaceAndPopUp();
  void AddItems(QMenu* menu, const std::vector<chips::ChipMenuItem>& items);

  ShellContext& ctx_;
  QLabel* label_ = nullptr;
  QMenu* popup_ = nullptr;
};

}  // namespace nx::gui
