#include "records/record_settings.h"

#include <QStandardPaths>
#include <cstdio>
#include <filesystem>

#include "base/file_io.h"

namespace nx::records {

QSettings ProgramSettings() {
  // Where QSettings keeps them on Linux, asked before it opens the file.
  const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       "/VarnixNX/nxprog.conf";
  if (std::string error; !base::IsRegularOrAbsent(path.toStdString(), error)) {
    // A FIFO there would hold every start: the settings are neither read nor kept, and a
    // name below it fails at once.
    std::fprintf(stderr, "%s\n", error.c_str());
    return QSettings(path + "/unusable", QSettings::IniFormat);
  }
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, "VarnixNX", "nxprog");
}

std::string KeptProduct(const QSettings& settings) {
  return settings.value(kProductKey).toString().toStdString();
}

// An unchanged product causes no write; a changed one is synced at once.
void KeepProduct(QSettings& settings, const std::string& product) {
  if (KeptProduct(settings) == product) return;
  settings.setValue(kProductKey, QString::fromStdString(product));
  settings.sync();
}

bool ChooseRecordTarget(QSettings& settings, const std::optional<std::string>& option,
                        const std::string& work_dir, RecordTarget& out, std::string& error) {
  out = {};
  out.local_path = (std::filesystem::path(work_dir) / kLocalFileName).string();
  std::optional<PgConnection> line;
  const std::string chosen =
      option ? *option : settings.value(kSettingKey).toString().trimmed().toStdString();
  if (chosen == kNoRecords) {
    out.off = true;
    if (option) {
      settings.setValue(kSettingKey, QString::fromUtf8(kNoRecords));
      settings.sync();
    }
    return true;
  }
  if (option) {
    if (!ResolveRecordsOption(*option, "--records", line, error)) return false;
    // A file is kept by its full path: later runs may start elsewhere.
    std::string kept = *option;
    std::error_code ec;
    if (std::filesystem::is_regular_file(kept, ec)) {
      kept = std::filesystem::absolute(kept, ec).lexically_normal().string();
    }
    settings.setValue(kSettingKey, QString::fromStdString(kept));
    settings.sync();
  } else {
    const std::string where = settings.value(kSettingKey).toString().toStdString();
    if (!ResolveRecordsOption(where, std::string("the setting ") + kSettingKey, line, error)) {
      return false;
    }
  }
  out.line = std::move(line);
  return true;
}

}  // namespace nx::records
