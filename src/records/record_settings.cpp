#include "records/record_settings.h"

#include <cstring>
#include <filesystem>

namespace nx::records {

namespace {

// The password's bytes inside an argument, found by parsing it the way the option does.
void Blank(char* arg) {
  PgConnection c;
  std::string error;
  if (!ParseConnectionString(arg, c, error) || c.password.empty()) return;
  const size_t len = std::strlen(arg);
  // Percent-escapes and quotes may spell the password differently; blank the whole value
  // then, which the refusal makes harmless.
  char* at = std::strstr(arg, c.password.c_str());
  if (at) {
    std::memset(at, '*', c.password.size());
  } else {
    std::memset(arg, '*', len);
  }
}

}  // namespace

QSettings ProgramSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, "VarnixNX", "nxprog");
}

bool ChooseRecordTarget(QSettings& settings, const std::optional<std::string>& option,
                        const std::string& work_dir, RecordTarget& out, std::string& error) {
  out = {};
  out.local_path = (std::filesystem::path(work_dir) / kLocalFileName).string();
  std::optional<PgConnection> line;
  if (option) {
    if (!ResolveRecordsSpec(*option, "--records", line, error)) return false;
    // A file is kept by its full path: later runs may start elsewhere.
    std::string kept = *option;
    std::error_code ec;
    if (std::filesystem::is_regular_file(kept, ec)) {
      kept = std::filesystem::absolute(kept, ec).lexically_normal().string();
    }
    settings.setValue(kSettingKey, QString::fromStdString(kept));
    settings.sync();
  } else {
    const std::string spec = settings.value(kSettingKey).toString().toStdString();
    if (!ResolveRecordsSpec(spec, std::string("the setting ") + kSettingKey, line, error)) {
      return false;
    }
  }
  out.line = std::move(line);
  return true;
}

bool ScrubPasswordArguments(int argc, char** argv) {
  bool found = false;
  const std::string flag = std::string("--") + kOptionName;
  for (int i = 1; i < argc; ++i) {
    char* value = nullptr;
    if (flag == argv[i] && i + 1 < argc) {
      value = argv[++i];
    } else if (std::strncmp(argv[i], (flag + "=").c_str(), flag.size() + 1) == 0) {
      value = argv[i] + flag.size() + 1;
    }
    if (!value) continue;
    PgConnection c;
    std::string error;
    if (ParseConnectionString(value, c, error) && !c.password.empty()) {
      Blank(value);
      found = true;
    }
  }
  return found;
}

}  // namespace nx::records
