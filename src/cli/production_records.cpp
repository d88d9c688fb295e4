#include "cli/production_records.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "base/file_io.h"
#include "cli/step_runner.h"
#include "records/record_db.h"
#include "records/record_query.h"
#include "records/record_settings.h"
#include "records/record_texts.h"
#include "session/log_lines.h"
#include "session/production_record.h"

namespace nx::cli {

bool ChooseRecords(const std::optional<std::string>& where, records::RecordTarget& target,
                   std::string& note, Printer& out) {
  QSettings settings = records::ProgramSettings();
  std::string error;
  if (records::ChooseRecordTarget(settings, where, QDir::currentPath().toStdString(), target,
                                  error)) {
    return true;
  }
  if (where) {
    out.Reason(error);
    return false;
  }
  note = records::text::LocalOnly(QString::fromStdString(error)).toStdString();
  return true;
}

namespace {

// The line's database when one is set and answers, else the local file; false when there
// is nothing to read, with the reason told.
bool OpenRecord(records::RecordDb& db, const records::RecordTarget& target, std::ostream& err) {
  std::string error;
  if (target.line) {
    if (db.OpenLine(*target.line, error)) return true;
    err << "records: " << records::Redacted(*target.line) << ": " << error
        << "; reading the local file instead\n";
  }
  // Reading must not leave an empty record where a run never was.
  const QString local = QString::fromStdString(target.local_path);
  if (!QFileInfo::exists(local)) {
    err << "records: " << target.local_path
        << ": no production record here; a run keeps its rows in its working directory\n";
    return false;
  }
  if (!db.OpenLocal(local, error)) {
    err << "records: " << target.local_path << ": " << error << "\n";
    return false;
  }
  return true;
}

int ExportRows(const QSqlDatabase& db, const records::RecordFilter& f, const std::string& path,
               std::ostream& out, std::ostream& err) {
  if (std::string why; !base::MayOpen(path, why)) {
    err << "records: " << why << "\n";
    return kExitFailed;
  }
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    err << "records: " << path << ": " << file.errorString().toStdString() << "\n";
    return kExitFailed;
  }
  QString error;
  const int64_t rows = records::ExportCsv(db, f, file, error);
  if (rows < 0 || !file.flush()) {
    err << "records: " << path << ": "
        << (error.isEmpty() ? file.errorString() : error).toStdString() << "\n";
    return kExitFailed;
  }
  out << rows << " rows written to " << path << "\n";
  return kExitOk;
}

// The rows oldest first (newest first when asked), a tab between fields, then the yield per
// chip.
int PrintRows(const QSqlDatabase& db, const records::RecordFilter& f, bool newest_first,
              std::ostream& out, std::ostream& err) {
  const int shown[] = {records::kColTime,   records::kColStation,   records::kColChannel,
                       records::kColChip,   records::kColOperation, records::kColResult,
                       records::kColCode,   records::kColSerial,    records::kColSource,
                       records::kColMessage};
  auto end_of = [](int c) { return c == records::kColMessage ? "\n" : "\t"; };
  std::string heading;
  for (int c : shown) heading += std::string(records::ColumnSql(c)) + end_of(c);
  int64_t rows = 0;
  QString error;
  // Written in large pieces: a stream call per cell cost more than the query.
  std::string chunk;
  auto write = [&] {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    chunk.clear();
  };
  const bool read = records::EachStoredRow(
      db, f, newest_first,
      [&](const records::StoredCells& row) {
        // The heading comes once the query ran: one that fails prints nothing.
        if (rows++ == 0) chunk += heading;
        for (int c : shown) {
          // Times as stored (UTC); serial numbers and results as the window shows them.
          const auto use = c == records::kColSerial || c == records::kColResult
                               ? records::CellUse::Display
                               : records::CellUse::Csv;
          records::AppendRowCell(chunk, row, c, use);
          chunk += end_of(c);
        }
        if (chunk.size() > (1 << 16)) write();
        return true;
      },
      error);
  write();
  if (!read) {
    err << "records: " << error.toStdString() << "\n";
    return kExitFailed;
  }
  if (rows == 0) out << heading;
  QVector<records::YieldLine> yields;
  if (!records::Yields(db, f, records::YieldBy::Chip, yields, error)) {
    err << "records: " << error.toStdString() << "\n";
    return kExitFailed;
  }
  out << rows << " rows\n";
  for (const auto& y : yields) {
    out << "yield " << y.key.toStdString() << ": " << y.ok << " OK, " << y.ng << " NG, "
        << QString::number(y.Percent(), 'f', 1).toStdString() << "%\n";
  }
  return kExitOk;
}

}  // namespace

int RunRecords(const RecordsQuery& query, const records::RecordTarget& target, std::ostream& out,
               std::ostream& err) {
  records::RecordFilter f;
  if (!query.Since.empty()) {
    f.since = QString::fromStdString(query.Since);
    if (!records::ValidSince(f.since)) {
      err << "records: --since takes a date (2026-12-01) or a UTC time (2026-12-01T08:00Z), not "
          << query.Since << "\n";
      return kExitUsage;
    }
  }
  if (!query.Chip.empty()) f.chip = QString::fromStdString(query.Chip);
  f.job = QString::fromStdString(query.Job);
  f.lot = QString::fromStdString(query.Lot);
  QString serial_error;
  if (!records::ParseSerialFilter(QString::fromStdString(query.Serial), f, serial_error)) {
    err << "records: --serial " << serial_error.toStdString() << "\n";
    return kExitUsage;
  }
  records::RecordDb db("nxrecords-command");
  if (!OpenRecord(db, target, err)) return kExitFailed;
  return query.Csv.empty() ? PrintRows(db.Database(), f, query.NewestFirst, out, err)
                           : ExportRows(db.Database(), f, query.Csv, out, err);
}

RecordKeeping::RecordKeeping(session::Session& s, const records::RecordTarget& target,
                             const std::string& note, Printer& out)
    : s_(s), out_(out) {
  s.Rec.Station = QSysInfo::machineHostName().toStdString();
  if (target.off) {
    session::AddInfoLine(s, records::text::RecordsOff().toStdString(), session::LineKind::Warning);
    return;
  }
  records::WriterOptions o;
  o.target = target;
  writer_ = std::make_unique<records::RecordWriter>(o);
  // Told on the event loop's thread, between the program's own lines.
  QObject::connect(writer_.get(), &records::RecordWriter::Message, QCoreApplication::instance(),
                   [this](const QString& text) {
                     session::AddInfoLine(s_, text.toStdString());
                     out_.Log(s_.Log);
                   });
  s.Rec.Sink = writer_.get();
  claims_ = std::make_unique<records::ClaimStore>(target);
  s.Rec.Claims = claims_.get();
  // The product the window or an earlier run kept; `set ProductEdit` changes it.
  s.Ctl.ProductEdit.Text = records::KeptProduct(records::ProgramSettings());
  writer_->Start();
  if (!note.empty()) session::AddInfoLine(s, note);
}

bool RecordKeeping::Keeps(std::string& why) {
  if (!writer_ || writer_->Keeps(why)) return true;
  // What the writer told of it goes out before the refusal.
  QCoreApplication::sendPostedEvents(QCoreApplication::instance());
  return false;
}

bool RecordKeeping::Finish() {
  if (finished_) return kept_;
  finished_ = true;
  if (!writer_) {
    out_.Log(s_.Log);
    return kept_;
  }
  session::CloseOpenRecords(s_);
  s_.Rec.Sink = nullptr;
  s_.Rec.Claims = nullptr;
  {
    QSettings settings = records::ProgramSettings();
    records::KeepProduct(settings, s_.Ctl.ProductEdit.Text);
  }
  writer_->Stop();
  // What the writer told on its last pass is still queued for this thread.
  QCoreApplication::sendPostedEvents(QCoreApplication::instance());
  if (const int64_t waiting = writer_->Waiting(); waiting > 0) {
    session::AddInfoLine(s_, records::text::Waiting(waiting).toStdString());
  }
  out_.Log(s_.Log);
  if (const int64_t lost = writer_->InMemory(); lost > 0) {
    kept_ = false;
    out_.Reason(records::text::Lost(lost).toStdString());
  }
  return kept_;
}

}  // namespace nx::cli
