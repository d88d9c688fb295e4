/*
 * Shows the claimed serial numbers of one product with the gaps between them, sums them up and
 * exports them to CSV. Reload opens the database through the owner's callback, refills the product
 * list and calls Show, which reads the ledger and hands its address to LedgerModel. The model
 * copies nothing and keeps positions into ledger_, so it is detached before ledger_ changes and
 * attached again afterwards. Export writes the ledger last read and runs no new query.
 */
#include "gui/serial_ledger_page.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "app/claimed_serials.h"
#include "base/number_text.h"
#include "gui/serial_texts.h"
#include "gui/widget_helpers.h"
#include "records/record_db.h"
#include "records/record_query.h"
#include "seams/serial_claims.h"
#include "session/log_lines.h"

namespace nx::gui {

namespace {

// Unsettled is tested first, so it hides the stored state. A state other than the three tested
// reads as claimed.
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

// The claims and gaps of a ledger in the order of their numbers, each line made when shown.
class LedgerModel : public QAbstractTableModel {
 public:
  explicit LedgerModel(QObject* parent) : QAbstractTableModel(parent) {}

  // Borrows the ledger: it must stay alive and unchanged until the next call. Null empties the
  // table.
  void Show(const records::Ledger* ledger) {
    beginResetModel();
    ledger_ = ledger;
    lines_.clear();
    if (ledger_) {
      lines_.reserve(ledger_->Entries.size() + ledger_->Gaps.size());
      const records::LedgerEntry* first_entry = ledger_->Entries.data();
      const records::LedgerGap* first_gap = ledger_->Gaps.data();
      // Merges the two vectors into one order and stores positions only. Claims 5, 6 and 9 with a
      // gap 7 to 8 give entry 0, entry 1, gap 0, entry 2. The subtraction works because the
      // references point into the vectors themselves; a copy handed to the callback would break
      // it.
      records::EachInOrder(
          *ledger_,
          [&](const records::LedgerEntry& e) {
            lines_.push_back({false, static_cast<size_t>(&e - first_entry)});
          },
          [&](const records::LedgerGap& g) {
            lines_.push_back({true, static_cast<size_t>(&g - first_gap)});
          });
    }
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    // A table has no child rows, so a valid parent must answer 0.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : 5;
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
      case 0:
        return records::ColumnTitle(records::kColSerial);
      case 1:
        return Q(text::kLedgerState);
      case 2:
        return records::ColumnTitle(records::kColStation);
      case 3:
        return records::ColumnTitle(records::kColChannel);
      default:
        return records::ColumnTitle(records::kColTime);
    }
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // Guards the positions used below, as lines_ is empty while no ledger is attached.
    if (!ledger_ || !index.isValid() || index.row() >= static_cast<int>(lines_.size())) return {};
    const Line& line = lines_[static_cast<size_t>(index.row())];
    if (line.gap) {
      const auto& g = ledger_->Gaps[line.at];
      // Asked for every column, so the whole line of a gap is red.
      if (role == Qt::ForegroundRole) return QColor(Qt::red);
      if (role != Qt::DisplayRole) return {};
      if (index.column() == 0) {
        // A gap of one number shows that number alone instead of a range from it to itself.
        return g.Count > 1 ? Number(g.First) + "-" + Number(g.Last) : Number(g.First);
      }
      return index.column() == 1 ? Q(text::kLedgerGap).arg(g.Count) : QString();
    }
    const auto& e = ledger_->Entries[line.at];
    // An empty variant leaves the view its normal text colour.
    if (role == Qt::ForegroundRole) return e.Unsettled ? QVariant(QColor(Qt::red)) : QVariant();
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
      case 0:
        return Number(e.Number);
      case 1:
        return StateText(e);
      case 2:
        return e.Station;
      case 3:
        return QString::number(e.Channel);
      default:
        return records::LocalTime(e.TimeUtc);
    }
  }

 private:
  // The flag tells which vector the position belongs to, Gaps or Entries.
  struct Line {
    bool gap;
    size_t at;
  };
  const records::Ledger* ledger_ = nullptr;
  std::vector<Line> lines_;
};

// Neither opens nor owns the database: the callback does the opening, and db must remain valid
// while the page is in use.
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

  model_ = new LedgerModel(this);
  table_ = Named(new QTableView, "LedgerTable");
  table_->setModel(model_);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(20);
  table_->setWordWrap(false);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->horizontalHeader()->setStretchLastSection(true);
  const int widths[] = {190, 190, 120, 50};
  // The fifth column, the time, gets no width because it stretches to fill the rest.
  for (int c = 0; c < 4; ++c) table_->setColumnWidth(c, widths[c]);
  summary_ = Named(new QLabel, "LedgerSummary");
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* col = new QVBoxLayout(this);
  col->addLayout(top);
  col->addWidget(table_, 1);
  col->addWidget(summary_);

  // Fires while a product is typed as well as when one is picked. The flag keeps Reload's
  // refilling from reading the ledger for texts that are only passing through.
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
  // With nothing chosen the page starts on the product of the current session.
  if (chosen.isEmpty()) chosen = QString::fromStdString(app::ProductName(ctx_.s));
  QStringList products;
  QString error;
  records::ClaimedProducts(db_.Database(), products, error);
  product_->clear();
  product_->addItems(products);
  // The box is editable, so a product without claims can stand here though the list lacks it; Show
  // then says that it has none.
  product_->setCurrentText(chosen);
  filling_ = false;
  Show();
}

void TSerialLedgerPage::Show() {
  const QString product = product_->currentText().trimmed();
  QString error;
  // Must precede the next line: clearing ledger_ frees the entries, and the view could still ask
  // the model for them.
  model_->Show(nullptr);
  ledger_ = {};
  if (product.isEmpty() || !db_.IsOpen()) {
    summary_->clear();
    return;
  }
  // The spin box sets the cut-off time the ledger is read with, so changing the minutes means
  // reading again.
  if (!records::ReadLedger(db_.Database(), product, records::UtcMinutesAgo(minutes_->value()),
                           ledger_, error)) {
    summary_->setText(error);
    return;
  }
  if (ledger_.Entries.empty()) {
    summary_->setText(Q(text::kLedgerNone).arg(product));
    return;
  }
  // Attached only once the ledger is complete, since filling it may move the vectors' contents.
  model_->Show(&ledger_);
  // Each arg replaces the lowest marker left in the text, so the order of these calls must follow
  // the markers' numbers.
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
  // Nothing read or no claims: not even the file dialog opens.
  if (ledger_.Entries.empty()) return;
  const auto path = ctx_.ui.CsvExportFile(text::kLedgerExport);
  if (!path) return;
  QFile file(QString::fromStdString(*path));
  QString error;
  // Stops at the first step that fails. The flush comes last because buffered data may fail to
  // reach the disk only then.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      !records::ExportLedgerCsv(ledger_, file, error) || !file.flush()) {
    // An open or flush that fails sets no text of its own, so the file's error is used.
    if (error.isEmpty()) error = file.errorString();
    ctx_.ui.ErrorBox(*path + ": " + error.toStdString());
    return;
  }
  session::AddInfoLine(ctx_.s,
                       Q(text::kLedgerExported).arg(QString::fromStdString(*path)).toStdString());
}

}  // namespace nx::gui
