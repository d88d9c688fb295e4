#include "qt/job_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <filesystem>

#include "base/file_io.h"
#include "data/project_file.h"

namespace nx::qt {

namespace {

// A header longer than this is not one this program wrote.
constexpr qint64 kMaxHeader = 64 * 1024;
constexpr qint64 kHashBlock = 1 << 20;

QDateTime ParseUtc(const std::string& text) {
  QDateTime t = QDateTime::fromString(QString::fromStdString(text), Qt::ISODate);
  return t.isValid() && t.timeSpec() == Qt::UTC ? t : QDateTime();
}

QByteArray HeaderOf(const JobFacts& f, int64_t project_bytes, const QByteArray& project_sha) {
  QJsonObject o;
  o["product"] = QString::fromStdString(f.Product);
  o["quantity"] = static_cast<qint64>(f.Quantity);
  o["released_by"] = QString::fromStdString(f.ReleasedBy);
  o["released_at"] = QString::fromStdString(f.ReleasedAt);
  o["expires"] = QString::fromStdString(f.Expires);
  o["note"] = QString::fromStdString(f.Note);
  o["project_bytes"] = static_cast<qint64>(project_bytes);
  o["project_sha256"] = QString::fromLatin1(project_sha.toHex());
  return QByteArray(kJobMagic) + "\n" + QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n";
}

bool Refuse(std::string& error, const std::string& path, const std::string& why) {
  error = path + ": " + why + "; nothing of the job was taken";
  return false;
}

}  // namespace

bool WriteJobFile(session::Session& s, const JobFacts& facts, const std::string& path,
                  std::string& id, std::string& error) {
  if (facts.Quantity < 0) {
    error = "the quantity cannot be negative";
    return false;
  }
  if (!facts.Expires.empty() && !ParseUtc(facts.Expires).isValid()) {
    error = "the expiry " + facts.Expires + " is not a UTC time (2027-03-31T00:00:00Z)";
    return false;
  }
  data::PrjSink project;
  data::BuildProjectFile(s, project);
  const QByteArrayView bytes(project.data(), static_cast<qsizetype>(project.size()));
  const QByteArray head = HeaderOf(facts, static_cast<int64_t>(project.size()),
                                   QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
  QCryptographicHash whole(QCryptographicHash::Sha256);
  whole.addData(head);
  whole.addData(bytes);
  int part = 0;
  if (!base::WriteFileAtomically(
          path,
          [&](std::span<const uint8_t>& piece) {
            if (part == 0) {
              piece = {reinterpret_cast<const uint8_t*>(head.constData()),
                       static_cast<size_t>(head.size())};
            } else if (part == 1) {
              piece = project;
            } else {
              return false;
            }
            ++part;
            return true;
          },
          error)) {
    return false;
  }
  id = whole.result().toHex().toStdString();
  return true;
}

bool CheckJobFile(const std::string& path, const QDateTime& now, CheckedJob& job,
                  std::string& error) {
  job = {};
  // A FIFO or a device is never opened: reading one would wait for ever.
  if (std::string why; !base::IsRegularOrAbsent(path, why)) {
    error = why;
    return false;
  }
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    error = path + ": " + file.errorString().toStdString();
    return false;
  }
  QCryptographicHash whole(QCryptographicHash::Sha256);
  const QByteArray magic = file.readLine(64);
  if (magic != QByteArray(kJobMagic) + "\n") {
    if (magic.startsWith("NXPROG-JOB ")) {
      return Refuse(
          error, path,
          "its format " + magic.trimmed().mid(11).toStdString() + " is newer than this program's");
    }
    return Refuse(error, path, "not a job file");
  }
  const QByteArray header = file.readLine(kMaxHeader);
  if (!header.endsWith('\n')) return Refuse(error, path, "its header is cut short or too long");
  whole.addData(magic);
  whole.addData(header);
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(header, &parse);
  if (!doc.isObject()) {
    return Refuse(error, path, "its header is not valid: " + parse.errorString().toStdString());
  }
  const QJsonObject o = doc.object();
  for (const char* key :
       {"product", "released_by", "released_at", "expires", "note", "project_sha256"}) {
    if (!o.value(key).isString()) {
      return Refuse(error, path, std::string("its header lacks the text \"") + key + "\"");
    }
  }
  for (const char* key : {"quantity", "project_bytes"}) {
    const QJsonValue v = o.value(key);
    if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() != static_cast<double>(v.toInteger())) {
      return Refuse(error, path, std::string("its header lacks the count \"") + key + "\"");
    }
  }
  JobFacts& f = job.Facts;
  f.Product = o.value("product").toString().toStdString();
  f.Quantity = o.value("quantity").toInteger();
  f.ReleasedBy = o.value("released_by").toString().toStdString();
  f.ReleasedAt = o.value("released_at").toString().toStdString();
  f.Expires = o.value("expires").toString().toStdString();
  f.Note = o.value("note").toString().toStdString();
  job.ProjectAt = file.pos();
  const int64_t want_bytes = o.value("project_bytes").toInteger();
  const int64_t have_bytes = file.size() - job.ProjectAt;
  if (have_bytes != want_bytes) {
    return Refuse(error, path,
                  "the project inside has " + std::to_string(have_bytes) +
                      " bytes, the released one " + std::to_string(want_bytes));
  }
  QCryptographicHash project(QCryptographicHash::Sha256);
  QByteArray block(kHashBlock, Qt::Uninitialized);
  for (int64_t done = 0; done < have_bytes;) {
    const qint64 n = file.read(block.data(), std::min<int64_t>(kHashBlock, have_bytes - done));
    if (n <= 0) {
      error = path + ": " + file.errorString().toStdString();
      return false;
    }
    const QByteArrayView piece(block.constData(), n);
    project.addData(piece);
    whole.addData(piece);
    done += n;
  }
  if (project.result().toHex() != o.value("project_sha256").toString().toLatin1()) {
    return Refuse(error, path, "the project inside differs from the released one (its SHA-256)");
  }
  if (!f.Expires.empty()) {
    const QDateTime expires = ParseUtc(f.Expires);
    if (!expires.isValid()) return Refuse(error, path, "its expiry " + f.Expires + " is no time");
    if (now >= expires) return Refuse(error, path, "it expired at " + f.Expires);
  }
  job.Id = whole.result().toHex().toStdString();
  return true;
}

bool OpenJob(session::Session& s, const std::string& path, const std::string& lot,
             const std::string& operator_name, CheckedJob& job, std::string& error) {
  if (lot.empty() || operator_name.empty()) {
    error = "a job runs only with its lot and its operator named";
    return false;
  }
  if (!CheckJobFile(path, QDateTime::currentDateTimeUtc(), job, error)) return false;
  // The project checks its own fields and sums before it applies any of them.
  if (!data::ReadProjectFile(s, path, job.ProjectAt)) {
    error = path + ": the project inside was refused (see above); nothing of the job was taken";
    return false;
  }
  s.Rec.DataSource = std::filesystem::path(path).filename().string();
  s.Data.FileStartAdr = s.Data.ChipStartAdr;
  s.Data.FileEndAdr = s.Data.ChipEndAdr;
  s.Rec.JobId = job.Id;
  s.Rec.Lot = lot;
  s.Rec.Operator = operator_name;
  s.ui.Changed();
  return true;
}

}  // namespace nx::qt
