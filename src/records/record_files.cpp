/*
 * Works out where a record's spools lie and, for the lifetime of one HeldRecordFiles, holds the
 * record and those spools through base::HoldLockedFile, releasing the same list at the end.
 */
#include "records/record_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>

#include "base/file_io.h"

namespace nx::records {

namespace {

std::string StateFolder() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) return state;
  return QDir::homePath().toStdString() + "/.local/state";
}

}  // namespace

std::vector<std::string> SpoolPaths(const std::string& record) {
  // The absolute path is hashed, so a relative and an absolute name of one record give the same
  // spool file.
  const QByteArray key = QFileInfo(QString::fromStdString(record)).absoluteFilePath().toUtf8();
  const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
  return {record + "-spool", StateFolder() + "/VarnixNX/spool-" + hash.toStdString() + ".db"};
}

HeldRecordFiles::HeldRecordFiles(const std::string& record) {
  held_ = SpoolPaths(record);
  held_.insert(held_.begin(), record);
  for (const auto& path : held_) base::HoldLockedFile(path);
}

HeldRecordFiles::~HeldRecordFiles() {
  for (const auto& path : held_) base::ReleaseLockedFile(path);
}

}  // namespace nx::records
