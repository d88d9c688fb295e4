// The choice of database that lasts between runs, and the command-line option that
// changes it. Neither ever holds a password: that lives in an owner-only file or ~/.pgpass.
#pragma once

#include <QSettings>
#include <optional>
#include <string>

#include "records/connection.h"

namespace nx::records {

inline constexpr const char* kSettingKey = "records/database";
// The product serial numbers are claimed for, as the operator last typed it (empty: named
// after the data).
inline constexpr const char* kProductKey = "serials/product";

// The settings file of the program (~/.config/VarnixNX/nxprog.conf).
QSettings ProgramSettings();

std::string KeptProduct(const QSettings& settings);
void KeepProduct(QSettings& settings, const std::string& product);

// With --records DB: DB is checked, then kept as the setting. Without it, the setting
// is used. "none" keeps no record (`out.off`), and lasts like any other choice. The local
// file lies in `work_dir`. On a refusal `out` still names the local
// file, so that rows are kept.
bool ChooseRecordTarget(QSettings& settings, const std::optional<std::string>& option,
                        const std::string& work_dir, RecordTarget& out, std::string& error);

}  // namespace nx::records
