// One channel in view beside the information log: its port and unit, what it is doing,
// how its last chip ended, its OK/NG counts and its progress bar, all read from the session.
#pragma once

#include <QGroupBox>

#include "gui/shell_context.h"

class QLabel;

namespace nx::gui {

class ChannelPanel : public QGroupBox {
 public:
  // Named ChannelPanel1 or ChannelPanel2; its fields ChannelPort1, ChannelUsbSerial1,
  // ChannelUnit1, ChannelState1, ChannelResult1, ChannelSerial1, ChannelCounts1, its bar
  // GaugeBar1 (for n = 0).
  ChannelPanel(ShellContext& ctx, int n, QWidget* parent = nullptr);

 private:
  void Refresh();

  ShellContext& ctx_;
  int n_;
  QLabel* port_;
  QLabel* usb_serial_;
  QLabel* unit_;
  QLabel* state_;
  QLabel* result_;
  QLabel* serial_;
  QLabel* counts_;
};

}  // namespace nx::gui
