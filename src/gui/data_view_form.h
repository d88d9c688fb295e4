// The data-view window: 512 bytes of the data buffer a screen, paged with buttons and keys.
#pragma once

#include <QDialog>

#include "data/data_view.h"
#include "gui/shell_context.h"
#include "session/session.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class QPushButton;

namespace nx::gui {

class TDataViewForm : public QDialog {
  Q_OBJECT
 public:
  TDataViewForm(ShellContext& ctx, QWidget* parent);
  // Opens the window at `adr` with that byte selected.
  void ShowAt(uint32_t adr);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool FormKeyDown(int key);
  void ShowMemo();
  // Selects the bytes of the last match or edit when they are on screen.
  void MarkCursor();

  ShellContext& ctx_;
  data::DataViewForm form_;
  QTextEdit* memo_ = nullptr;
  QLineEdit* edit_addr_ = nullptr;
  QLineEdit* edit_find_ = nullptr;
  QCheckBox* find_hex_ = nullptr;
  QLineEdit* edit_bytes_ = nullptr;
  QLabel* note_ = nullptr;
};

}  // namespace nx::gui
