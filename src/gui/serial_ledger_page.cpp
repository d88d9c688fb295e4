#include "gui/serial_ledger_page.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "app/claimed_serials.h"
#include "base/file_io.h"
#include "base/number_text.h"
#include "gui/serial_texts.h"
#include "gui/widget_helpers.h"
#include "records/record_db.h"
#include "records/record_query.h"
#include "seams/serial_claims.h"
#include "session/log_lines.h"

namespace nx::gui {

namespace {

QString StateText(const records::LedgerEntry& e) {
  if (e.Unsettled) return Q(text::kLedgerUnsettled);
  if (e.State == seams::kClaimOk) return Q(text::kLedgerOk);
  if (e.State == seams::kClaimNg) return Q(text::kLedgerNg);
  if (e.State == seams::kClaimOffline) return Q(text::kLedgerOffline);
  return Q(text::kLedgerClaimed);
}

QString Number(uint32_t n) {
  return QString::fromStdString(base::SerialNumberText(n));
}

}  // namespace

TSerialLedgerPage::TSerialLedgerPage(ShellContext& ctx, records::RecordDb& db,
                                     std::function<bool()> open, QWidget* parent)
    : QWidget(parent), ctx_(ctx), db_(db), open_(std::move(open)) {
  product_ = Named(new QComboBox, "LedgerProduct");
  product_->setEditable(true);
  product_->setMinimumWidth(260);
  minutes_ = Named(new QSpinBox, "LedgerUnsettledMinutes");
  minutes_->setRange(0, 100000);
  minutes_->setValue(30);
  auto* exporter = Named(new QPushButton(Q(text::kLedgerExport)), "LedgerExport");
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(Q(text::kLedgerProduct)));
  top->addWidget(product_);
  top->addSpacing(12);
  top->addWidget(new QLabel(Q(text::kLedgerUnsettledAfter)));
  top->addWidget(minutes_);
  top->addWidget(new QLabel(Q(text::kLedgerUnsettledUnit)));
  top->addStretch(1);
  top->addWidget(exporter);

  table_ = Named(new QTableWidget(0, 5), "LedgerTable");
  table_->setHorizontalHeaderLabels(
      {records::ColumnTitle(records::kColSerial), Q(text::kLedgerState),
       records::ColumnTitle(records::kColStation), records::ColumnTitle(records::kColChannel),
       records::ColumnTitle(records::kColTime)});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->horizontalHeader()->setStretchLastSection(true);
  const int widths[] = {190, 190, 120, 50};
  for (int c = 0; c < 4; ++c) table_->setColumnWidth(c, widths[c]);
  summary_ = Named(new QLabel, "LedgerSummary");
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* col = new QVBoxLayout(this);
  col->addLayout(top);
  col->addWidget(table_, 1);
  col->addWidget(summary_);

  connect(product_, &QComboBox::currentTextChanged, this, [this] {
    if (!filling_) Show();
  });
  connect(minutes_, &QSpinBox::valueChanged, this, [this] { Show(); });
  connect(exporter, &QPushButton::clicked, this, [this] { Export(); });
}

void TSerialLedgerPage::Reload() {
  if (!open_()) return;
  filling_ = true;
  QString chosen = product_->currentText().trimmed();
  if (chosen.isEmpty()) chosen = QString::fromStdString(app::ProductName(ctx_.s));
  QStringList products;
  QString error;
  records::ClaimedProducts(db_.Database(), products, error);
  product_->clear();
  product_->addItems(products);
  product_->setCurrentText(chosen);
  filling_ = false;
  Show();
}

void TSerialLedgerPage::Show() {
  const QString product = product_->currentText().trimmed();
  QString error;
  ledger_ = {};
  table_->setRowCount(0);
  if (product.isEmpty() || !db_.IsOpen()) {
    summary_->clear();
    return;
  }
  if (!records::ReadLedger(db_.Database(), product, records::UtcMinutesAgo(minutes_->value()),
                           ledger_, error)) {
    summary_->setText(error);
    return;
  }
  if (ledger_.Entries.empty()) {
    summary_->setText(Q(text::kLedgerNone).arg(product));
    return;
  }
  table_->setRowCount(static_cast<int>(ledger_.Entries.size() + ledger_.Gaps.size()));
  int row = 0;
  auto put = [&](const QStringList& cells, bool marked) {
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (marked) item->setForeground(Qt::red);
      table_->setItem(row, c, item);
    }
    ++row;
  };
  records::EachInOrder(
      ledger_,
      [&](const records::LedgerEntry& e) {
        put({Number(e.Number), StateText(e), e.Station, QString::number(e.Channel),
             records::LocalTime(e.TimeUtc)},
            e.Unsettled);
      },
      [&](const records::LedgerGap& g) {
        const QString range =
            g.Count > 1 ? Number(g.First) + "-" + Number(g.Last) : Number(g.First);
        put({range, Q(text::kLedgerGap).arg(g.Count)}, true);
      });
  summary_->setText(Q(text::kLedgerSummary)
                        .arg(ledger_.Entries.size())
                        .arg(ledger_.Ok)
                        .arg(ledger_.Ng)
                        .arg(ledger_.Offline)
                        .arg(ledger_.Claimed)
                        .arg(ledger_.Unsettled)
                        .arg(ledger_.Gaps.size())
                        .arg(ledger_.Missing));
}

void TSerialLedgerPage::Export() {
  if (ledger_.Entries.empty()) return;
  const auto path =
      ctx_.ui.SaveFile({"CSV(*.csv)|*.csv", "csv", std::string(text::kLedgerExport), 1});
  if (!path) return;
  if (std::string why; !base::MayOpen(*path, why)) {
    ctx_.ui.ErrorBox(why);
    return;
  }
  QFile file(QString::fromStdString(*path));
  QString error;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      !records::ExportLedgerCsv(ledger_, file, error) || !file.flush()) {
    if (error.isEmpty()) error = file.errorString();
    ctx_.ui.ErrorBox(*path + ": " + error.toStdString());
    return;
  }
  session::AddInfoLine(ctx_.s,
                       Q(text::kLedgerExported).arg(QString::fromStdString(*path)).toStdString());
}

}  // namespace nx::gui
