// The data-view window: 512 bytes of the data buffer a screen, paged with buttons and keys.
#pragma once

#include <QDialog>

#include "data/data_view.h"
#include "gui/shell_context.h"
#include "session/session.h"

class QLineEdit;
class QTextEdit;
class QPushButton;

namespace nx::gui {

class TDataViewForm : public QDialog {
  Q_OBJECT
 public:
  TDataViewForm(ShellContext& ctx, QWidget* parent);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool FormKeyDown(int key);
  void ShowMemo();

  ShellContext& ctx_;
  data::DataViewForm form_;
  QTextEdit* memo_ = nullptr;
  QLineEdit* edit_addr_ = nullptr;
};

}  // namespace nx::gui
