// The record window's ledger tab: for a product, each serial number claimed with its state,
// station, channel and time, the gaps between them and the claims left unsettled.
#pragma once

#include <QWidget>
#include <functional>

#include "gui/shell_context.h"
#include "records/serial_ledger.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTableView;

namespace nx::records {
class RecordDb;
}

namespace nx::gui {

class LedgerModel;

class TSerialLedgerPage : public QWidget {
  Q_OBJECT
 public:
  // `open` opens `db` when it is not open yet, as the rows' tab does.
  TSerialLedgerPage(ShellContext& ctx, records::RecordDb& db, std::function<bool()> open,
                    QWidget* parent = nullptr);

  // The products again, the one chosen kept (the station's own product at first).
  void Reload();

 private:
  void Show();
  void Export();

  ShellContext& ctx_;
  records::RecordDb& db_;
  std::function<bool()> open_;
  records::Ledger ledger_;
  QComboBox* product_ = nullptr;
  QSpinBox* minutes_ = nullptr;
  // A product may hold millions of numbers: the table reads only the lines on screen.
  LedgerModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* summary_ = nullptr;
  bool filling_ = false;
};

}  // namespace nx::gui
