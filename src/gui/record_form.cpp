/*
 * Builds a non-modal window with two tabs, one for the production rows with their filters and
 * yields, one for the serial ledger. Reload opens the database when needed, refills the chip and
 * station boxes, creates the table model the first time, and then brings the yields, the count and
 * the ledger up to date. A changed filter goes through Apply instead, which gives the existing
 * model a new filter. Table, yields and export take their conditions from CurrentFilter, so they
 * agree with the widgets. Until a Reload has succeeded there is no model, and Apply and Export
 * return at once. The ledger page shares db_ and opens it through OpenDatabase.
 */
#include "gui/record_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/text.h"
#include "gui/gui_texts.h"
#include "gui/serial_ledger_page.h"
#include "gui/serial_texts.h"
#include "gui/widget_helpers.h"
#include "records/record_db.h"
#include "records/record_query.h"
#include "seams/record_sink.h"
#include "session/log_lines.h"

namespace nx::gui {

namespace {

constexpr base::Text kAllStations = NX_TR("gui", "全部工位");

// The key column stretches over the width left; the three number columns stay at 56 pixels.
QTableWidget* YieldTable(const char* name, const char* key_title) {
  auto* t = Named(new QTableWidget(0, 4), name);
  t->setHorizontalHeaderLabels({Q(key_title), "OK", "NG", Q(NX_TR("gui", "良率"))});
  t->verticalHeader()->hide();
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c < 4; ++c) t->setColumnWidth(c, 56);
  return t;
}

// Can be called again on a filled table: setRowCount drops surplus rows, and setItem deletes the
// item a cell held before.
void FillYieldTable(QTableWidget* t, const QVector<records::YieldLine>& lines) {
  t->setRowCount(static_cast<int>(lines.size()));
  for (int r = 0; r < lines.size(); ++r) {
    const auto& y = lines[r];
    const QString cells[] = {y.key, QString::number(y.ok), QString::number(y.ng),
                             QString::number(y.Percent(), 'f', 1) + "%"};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      t->setItem(r, c, item);
    }
  }
}

}  // namespace

// Creates and connects the widgets but opens no database; rows appear with the first Reload. The
// connection name carries this object's address in hexadecimal, so two windows open together never
// share a named connection.
TRecordForm::TRecordForm(ShellContext& ctx, records::RecordTarget target, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      target_(std::move(target)),
      db_(QString("nxrecords-view-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)) {
  setObjectName("RecordForm");
  setWindowTitle(Q(text::kRecordRowsTab));
  setModal(false);
  resize(1180, 680);

  auto* filters = new QHBoxLayout;
  date_on_ = Named(new QCheckBox(Q(NX_TR("gui", "日期"))), "RecordDateChk");
  from_ = Named(new QDateEdit(QDate::currentDate().addDays(-7)), "RecordFrom");
  to_ = Named(new QDateEdit(QDate::currentDate()), "RecordTo");
  for (auto* d : {from_, to_}) {
    d->setDisplayFormat("yyyy-MM-dd");
    d->setCalendarPopup(true);
    // Matches date_on_, which starts unchecked; its toggled handler below keeps the three in step.
    d->setEnabled(false);
  }
  chip_ = Named(new QComboBox, "RecordChip");
  chip_->setEditable(true);
  chip_->setMinimumWidth(140);
  chip_->lineEdit()->setPlaceholderText(Q(NX_TR("gui", "全部芯片")));
  result_ = Named(new QComboBox, "RecordResult");
  // The filter reads the entry's data, not its caption, so captions may be translated. An empty
  // string stands for no restriction.
  result_->addItem(Q(NX_TR("gui", "全部结果")), QString());
  result_->addItem("OK", "OK");
  result_->addItem("NG", "NG");
  station_ = Named(new QComboBox, "RecordStation");
  station_->setMinimumWidth(120);
  serial_ = Named(new QLineEdit, "RecordSerial");
  serial_->setPlaceholderText(Q(text::kSerialFilterHint));
  serial_->setMaximumWidth(180);
  operation_ = Named(new QComboBox, "RecordOperation");
  operation_->addItem(Q(text::kRecordAllOperations), QString());
  // Relies on the operations being numbered from 0 to kOperationCount - 1 without holes. The name
  // serves as both caption and data, so it is what the filter compares with.
  for (int op = 0; op < seams::kOperationCount; ++op) {
    const auto name = seams::OperationName(static_cast<seams::Operation>(op));
    const QString q = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    operation_->addItem(q, q);
  }
  channel_ = Named(new QComboBox, "RecordChannel");
  // Channel 0 means both channels; CurrentFilter passes the number on as it is.
  channel_->addItem(Q(text::kRecordAllChannels), 0);
  channel_->addItem("1", 1);
  channel_->addItem("2", 2);
  // A job's identity or a lot exactly, as a scanner or a paste gives it.
  job_ = Named(new QLineEdit, "RecordJob");
  job_->setMaximumWidth(180);
  lot_ = Named(new QLineEdit, "RecordLot");
  lot_->setMaximumWidth(140);
  auto* refresh = Named(new QPushButton(Q(NX_TR("gui", "刷新"))), "RecordRefresh");
  auto* exporter = Named(new QPushButton(Q(NX_TR("gui", "导出CSV"))), "RecordExport");
  filters->addWidget(date_on_);
  filters->addWidget(from_);
  filters->addWidget(new QLabel(Q(NX_TR("gui", "至"))));
  filters->addWidget(to_);
  filters->addSpacing(12);
  filters->addWidget(new QLabel(Q(NX_TR("gui", "芯片"))));
  filters->addWidget(chip_);
  filters->addWidget(new QLabel(Q(NX_TR("gui", "结果"))));
  filters->addWidget(result_);
  filters->addWidget(new QLabel(Q(NX_TR("gui", "工位"))));
  filters->addWidget(station_);
  filters->addStretch(1);
  filters->addWidget(refresh);
  filters->addWidget(exporter);
  // A second row, so that longer captions in English still fit the window.
  auto* more = new QHBoxLayout;
  more->addWidget(new QLabel(Q(text::kSerialFilterLabel)));
  more->addWidget(serial_);
  more->addWidget(new QLabel(Q(text::kRecordOperation)));
  more->addWidget(operation_);
  more->addWidget(new QLabel(Q(text::kRecordChannel)));
  more->addWidget(channel_);
  more->addWidget(new QLabel(records::ColumnTitle(records::kColJob)));
  more->addWidget(job_);
  more->addWidget(new QLabel(records::ColumnTitle(records::kColLot)));
  more->addWidget(lot_);
  more->addStretch(1);

  table_ = Named(new QTableView, "RecordTable");
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setAlternatingRowColors(true);
  table_->verticalHeader()->hide();
  // Fixed heights spare the view from measuring rows by their contents, which would make it ask
  // the model for cells that are not on screen.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(20);
  table_->setWordWrap(false);

  auto* side = new QWidget;
  auto* side_col = new QVBoxLayout(side);
  side_col->setContentsMargins(0, 0, 0, 0);
  // Tells the operator which operations enter the yields, since the table beside them can list
  // others too.
  auto* counted =
      Named(new QLabel(
                Q(text::kYieldCounts).arg(records::CountedOperations().join(QStringLiteral(", ")))),
            "YieldCounts");
  counted->setWordWrap(true);
  side_col->addWidget(counted);
  side_col->addWidget(new QLabel(Q(NX_TR("gui", "芯片良率"))));
  by_chip_ = YieldTable("YieldByChip", NX_TR("gui", "芯片"));
  side_col->addWidget(by_chip_, 1);
  by_day_title_ = Named(new QLabel, "YieldByDayTitle");
  side_col->addWidget(by_day_title_);
  by_day_ = YieldTable("YieldByDay", NX_TR("gui", "日期"));
  side_col->addWidget(by_day_, 1);

  auto* split = new QSplitter;
  split->addWidget(table_);
  split->addWidget(side);
  // Extra width goes to the row table; the yield column has no stretch of its own.
  split->setStretchFactor(0, 1);
  split->setSizes({860, 300});

  count_ = Named(new QLabel, "RecordCount");
  export_note_ = Named(new QLabel, "RecordExportNote");
  export_note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* rows_page = new QWidget;
  auto* col = new QVBoxLayout(rows_page);
  col->addLayout(filters);
  col->addLayout(more);
  col->addWidget(split, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(count_, 1);
  bottom->addWidget(export_note_);
  col->addLayout(bottom);
  // The page keeps a reference to db_ and a callback into this form. As a child widget it is
  // deleted by the base class destructor, after db_ is gone, so its own destruction must not touch
  // the database.
  ledger_ =
      Named(new TSerialLedgerPage(ctx_, db_, [this] { return OpenDatabase(); }), "SerialLedger");
  tabs_ = Named(new QTabWidget, "RecordTabs");
  tabs_->addTab(rows_page, Q(text::kRecordRowsTab));
  tabs_->addTab(ledger_, Q(text::kLedgerTab));
  (new QVBoxLayout(this))->addWidget(tabs_);

  // The connections come last, so setting up the widgets above triggers no handler. Switching the
  // dates off leaves both edits filled, and their range returns when the box is checked again.
  connect(date_on_, &QCheckBox::toggled, this, [this](bool on) {
    from_->setEnabled(on);
    to_->setEnabled(on);
    Apply();
  });
  connect(from_, &QDateEdit::dateChanged, this, [this] { Apply(); });
  connect(to_, &QDateEdit::dateChanged, this, [this] { Apply(); });
  // This box is editable, so the signal comes while a name is being typed and the rows follow
  // letter by letter.
  connect(chip_, &QComboBox::currentTextChanged, this, [this] { Apply(); });
  connect(result_, &QComboBox::currentIndexChanged, this, [this] { Apply(); });
  connect(station_, &QComboBox::currentIndexChanged, this, [this] { Apply(); });
  // The line edits act on Enter or when the focus leaves, so a half-typed serial number is not
  // parsed and marked as wrong.
  connect(serial_, &QLineEdit::editingFinished, this, [this] { Apply(); });
  connect(operation_, &QComboBox::currentIndexChanged, this, [this] { Apply(); });
  connect(channel_, &QComboBox::currentIndexChanged, this, [this] { Apply(); });
  connect(job_, &QLineEdit::editingFinished, this, [this] { Apply(); });
  connect(lot_, &QLineEdit::editingFinished, this, [this] { Apply(); });
  connect(refresh, &QPushButton::clicked, this, [this] { Reload(); });
  connect(exporter, &QPushButton::clicked, this, [this] { Export(); });
}

TRecordForm::~TRecordForm() {
  // The model's queries end before their connection does.
  table_->setModel(nullptr);
  // The view has let go of the model by now. The child widgets still exist here, which is why
  // table_ can be used in this destructor at all.
  model_.reset();
}

// Tries the line's database if one is configured, then the local file. False means that the local
// file failed too, with the reason in the count label. The choice is made once: while db_ stays
// open, a window that fell back to the local file remains there, even if the line's database can
// be reached again.
bool TRecordForm::OpenDatabase() {
  if (db_.IsOpen()) return true;
  std::string error;
  if (target_.line) {
    if (db_.OpenLine(*target_.line, error)) {
      // ShowCount puts this text on screen, hence the redacted form.
      source_ = QString::fromStdString(records::Redacted(*target_.line));
      return true;
    }
    // Not an end but a fallback: the reason goes to the information log and the code runs on into
    // the local file.
    session::AddInfoLine(ctx_.s, NX_TR("gui", "生产记录：") + records::Redacted(*target_.line) +
                                     " " + error + NX_TR("gui", "；显示本地记录"));
  }
  if (!db_.OpenLocal(QString::fromStdString(target_.local_path), error)) {
    count_->setText(Q(NX_TR("gui", "无法打开生产记录：")) + QString::fromStdString(error));
    return false;
  }
  source_ = QString::fromStdString(target_.local_path);
  return true;
}

void TRecordForm::Reload() {
  // What the last export said is past once the rows are shown anew.
  export_note_->clear();
  if (!OpenDatabase()) return;
  // Must come before CurrentFilter is read, since the filter takes chip and station from the boxes
  // refilled here.
  FillChoices();
  if (!model_) {
    // Counted once, with the filter the window shows.
    model_ = std::make_unique<records::RecordTableModel>(db_.Database().connectionName(),
                                                         CurrentFilter());
    table_->setModel(model_.get());
    // The order matters: setSortingEnabled sorts at once by the indicator's current column, so the
    // indicator is put on the time column first and the newest rows come on top.
    table_->horizontalHeader()->setSortIndicator(records::kColTime, Qt::DescendingOrder);
    table_->setSortingEnabled(true);
    // One width for each column before kColUid. The array's size is tied to that constant, so a
    // column inserted before it without a width here would get 0.
    const int widths[records::kColUid] = {170, 90, 40, 100, 130, 110, 40, 90,  40, 44, 190,
                                          120, 60, 60, 70,  70,  70,  40, 120, 90, 90};
    for (int c = 0; c < records::kColUid; ++c) table_->setColumnWidth(c, widths[c]);
  } else {
    // The model and the view's setup stay, so column widths the operator has dragged survive a
    // refresh.
    model_->SetFilter(CurrentFilter());
  }
  FillYields();
  ShowCount();
  ledger_->Reload();
}

// Reads the widgets anew on each call. Although const, it also repaints the serial field: a bad
// text turns it red with the reason as tooltip, and a good one clears both.
records::RecordFilter TRecordForm::CurrentFilter() const {
  records::RecordFilter f;
  if (date_on_->isChecked()) {
    f.from_day = from_->date().toString(Qt::ISODate);
    f.to_day = to_->date().toString(Qt::ISODate);
  }
  f.chip = chip_->currentText().trimmed();
  f.result = result_->currentData().toString();
  f.station = station_->currentData().toString();
  QString error;
  const bool valid = records::ParseSerialFilter(serial_->text(), f, error);
  // A text that names no number shows no rows, and says why.
  serial_->setToolTip(valid ? QString() : error);
  serial_->setStyleSheet(valid ? QString() : QStringLiteral("color: red"));
  // No number is at least 1 and at most 0, so this range matches nothing. Leaving the fields as
  // they were could show unfiltered rows beside a text that is in error.
  if (!valid) f.serial_from = 1, f.serial_to = 0;
  f.operation = operation_->currentData().toString();
  f.channel = channel_->currentData().toInt();
  f.job = job_->text().trimmed();
  f.lot = lot_->text().trimmed();
  return f;
}

// Rebuilds both lists from the values found in the database and puts the operator's choice back.
// Clearing and adding entries emits the change signals connected to Apply; filling_ holds those
// back, so no query runs on a half-filled box.
void TRecordForm::FillChoices() {
  filling_ = true;
  const QString chip = chip_->currentText();
  const QString station = station_->currentData().toString();
  QStringList chips, stations;
  QString error;
  records::DistinctValues(db_.Database(), "chip", chips, error);
  records::DistinctValues(db_.Database(), "station", stations, error);
  chip_->clear();
  chip_->addItem(QString());
  chip_->addItems(chips);
  // The box is editable, so a typed chip is kept even when no row carries it.
  chip_->setCurrentText(chip);
  station_->clear();
  station_->addItem(Q(kAllStations), QString());
  for (const auto& st : stations) station_->addItem(st, st);
  // A station that has vanished from the rows gives -1 from findData, which becomes 0, the entry
  // for all stations.
  station_->setCurrentIndex(std::max(0, station_->findData(station)));
  filling_ = false;
}

// The handler behind the filter widgets. The model gets its filter first because ShowCount reads
// the total and the error from it.
void TRecordForm::Apply() {
  if (filling_ || !model_) return;
  model_->SetFilter(CurrentFilter());
  FillYields();
  ShowCount();
}

void TRecordForm::FillYields() {
  const auto f = CurrentFilter();
  QVector<records::YieldLine> lines;
  QString error;
  records::Yields(db_.Database(), f, records::YieldBy::Chip, lines, error);
  FillYieldTable(by_chip_, lines);
  records::Yields(db_.Database(), f, records::YieldBy::Day, lines, error);
  FillYieldTable(by_day_, lines);
  // Without a first day the title names the limit of kYieldDaysShown days; with one, the chosen
  // dates bound the table.
  by_day_title_->setText(f.from_day.isEmpty()
                             ? Q(text::kYieldByDayRecent).arg(records::kYieldDaysShown)
                             : Q(text::kYieldByDay));
}

// An error of the model is added to the count instead of replacing it, so the source of the rows
// stays visible.
void TRecordForm::ShowCount() {
  QString text = Q(NX_TR("gui", "共 %1 条记录 · %2")).arg(model_->TotalRows()).arg(source_);
  if (!model_->LastError().isEmpty()) text += NX_TR("gui", " · ") + model_->LastError();
  count_->setText(text);
}

// Runs its own query with the current filter, so the file also holds rows the table has not
// fetched. A cancelled file dialog leaves the earlier note standing.
void TRecordForm::Export() {
  if (!model_) return;
  const auto path = ctx_.ui.CsvExportFile(NX_TR("gui", "导出生产记录"));
  if (!path) return;
  QFile file(QString::fromStdString(*path));
  QString error;
  // Negative means failure from the start, so a file that does not open takes the same path as a
  // failed export. 0 rows is a success.
  int64_t rows = -1;
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    rows = records::ExportCsv(db_.Database(), CurrentFilter(), file, error);
    // QFile buffers its writes, so a full disk may show only here; without this test a truncated
    // file would be reported as exported.
    if (!file.flush()) rows = -1;
  }
  if (rows < 0) {
    // The export's own message goes first; the file's error fills in when opening or flushing
    // failed.
    if (error.isEmpty()) error = file.errorString();
    export_note_->setText(
        Q(text::kRecordExportFailed).arg(QString::fromStdString(*path) + ": " + error));
    ctx_.ui.ErrorBox((*path + ": " + error.toStdString()));
    return;
  }
  export_note_->setText(Q(text::kRecordExported).arg(rows).arg(QString::fromStdString(*path)));
  session::AddInfoLine(ctx_.s, Q(NX_TR("gui", "生产记录：%1 条记录已导出到 %2"))
                                   .arg(rows)
                                   .arg(QString::fromStdString(*path))
                                   .toStdString());
}

}  // namespace nx::gui
