// The window that compares a chip with the buffer: the channel, the command, and the
// result with the first differing addresses, each a way into the data view.
#pragma once

#include <QDialog>

#include "gui/main_window.h"
#include "gui/shell_context.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QRadioButton;

namespace nx::gui {

class TCompareForm : public QDialog {
  Q_OBJECT
 public:
  TCompareForm(ShellContext& ctx, QWidget* parent);
  // The channel chosen, counted from 0.
  int Channel() const;

 private:
  void Start();
  // Shows the last comparison once it has ended, and brings the window up for it.
  void Follow();
  void ShowResult();
  void GoTo(QListWidgetItem* item);

  ShellContext& ctx_;
  QRadioButton* channel_[2] = {};
  QLabel* summary_ = nullptr;
  QListWidget* list_ = nullptr;
  uint32_t shown_ = 0;
  bool running_ = false;
};

// Command > "Compare Chip With Buffer" opens the window.
void BuildCompareWindow(ShellContext& ctx, TNXProgrammer& w);

}  // namespace nx::gui
