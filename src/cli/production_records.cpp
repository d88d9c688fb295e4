#include "cli/production_records.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>
#include <iostream>

#include "cli/step_runner.h"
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

int RunRecords(const RecordsQuery& query, const records::RecordTarget& target) {
  records::RecordsCommand cmd;
  if (!query.Since.empty()) cmd.since = query.Since;
  if (!query.Chip.empty()) cmd.chip = query.Chip;
  if (!query.Csv.empty()) cmd.csv_path = query.Csv;
  cmd.target = target;
  const int status = records::RunRecordsCommand(cmd, std::cout, std::cerr);
  std::cout.flush();
  return status;
}

RecordKeeping::RecordKeeping(session::Session& s, const records::RecordTarget& target,
                             const std::string& note, Printer& out)
    : s_(s), out_(out) {
  records::WriterOptions o;
  o.target = target;
  writer_ = std::make_unique<records::RecordWriter>(o);
  // Told on the event loop's thread, between the program's own lines.
  QObject::connect(writer_.get(), &records::RecordWriter::Message, QCoreApplication::instance(),
                   [this](const QString& text) {
                     session::AddInfoLine(s_, text.toStdString());
                     out_.Log(s_.Log);
                   });
  s.Rec.Station = QSysInfo::machineHostName().toStdString();
  s.Rec.Sink = writer_.get();
  writer_->Start();
  if (!note.empty()) session::AddInfoLine(s, note);
}

void RecordKeeping::Finish() {
  if (finished_) return;
  finished_ = true;
  session::CloseOpenRecords(s_);
  s_.Rec.Sink = nullptr;
  writer_->Stop();
  // What the writer told on its last pass is still queued for this thread.
  QCoreApplication::sendPostedEvents(QCoreApplication::instance());
  if (const int64_t waiting = writer_->Waiting(); waiting > 0) {
    session::AddInfoLine(s_, records::text::Waiting(waiting).toStdString());
  }
  out_.Log(s_.Log);
}

}  // namespace nx::cli
