// "生产记录": the production rows in a table that reads only the rows on screen, with
// filters by date, chip, result, station, operation and channel (times in local time), the yield
// per chip and per day, and the filtered rows exported to CSV; beside them, the ledger of serial
// numbers. Production goes on while it is open.
#pragma once

#include <QDialog>
#include <memory>

#include "gui/shell_context.h"
#include "records/connection.h"
#include "records/record_db.h"
#include "records/record_model.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QDateEdit;
class QLabel;
class QTableView;
class QTableWidget;
class QTabWidget;

namespace nx::gui {

class TSerialLedgerPage;

class TRecordForm : public QDialog {
  Q_OBJECT
 public:
  TRecordForm(ShellContext& ctx, records::RecordTarget target, QWidget* parent);
  ~TRecordForm() override;

  // Opens the database if it is not open, and shows what it holds now.
  void Reload();
  records::RecordTableModel* Model() const { return model_.get(); }

 private:
  bool OpenDatabase();
  records::RecordFilter CurrentFilter() const;
  void Apply();
  void FillChoices();
  void FillYields();
  void ShowCount();
  void Export();

  ShellContext& ctx_;
  records::RecordTarget target_;
  records::RecordDb db_;
  QString source_;  // where the rows shown come from, without a password
  std::unique_ptr<records::RecordTableModel> model_;
  QCheckBox* date_on_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QComboBox* chip_ = nullptr;
  QComboBox* result_ = nullptr;
  QComboBox* station_ = nullptr;
  QLineEdit* serial_ = nullptr;
  QComboBox* operation_ = nullptr;
  QComboBox* channel_ = nullptr;
  QLineEdit* job_ = nullptr;
  QLineEdit* lot_ = nullptr;
  QLabel* by_day_title_ = nullptr;
  QLabel* export_note_ = nullptr;
  QTableView* table_ = nullptr;
  QTableWidget* by_chip_ = nullptr;
  QTableWidget* by_day_ = nullptr;
  QLabel* count_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  TSerialLedgerPage* ledger_ = nullptr;
  bool filling_ = false;
};

}  // namespace nx::gui
