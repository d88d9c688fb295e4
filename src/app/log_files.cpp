/*
 * Keeps the log dialog's controls consistent and, at exit, turns the information log into a file.
 * WriteLogFile reads the choices straight from LogCfgForm: an automatic name goes into the Log
 * directory and never replaces a file, while a name given by the operator is overwritten or
 * appended to. LogFileText settles encoding and line ends for both ways. The helpers return false
 * with a reason in `error`, which ReportFailure then sends to the screen or to standard error.
 */
#include "app/log_files.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/file_io.h"
#include "base/text_codec.h"

namespace nx::app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLogDirName = "Log";
// Runs ending in the same second each get a file: the name, then name_2, name_3 ...
constexpr int kMaxSameNameRuns = 1000;

// The casts matter: tolower is undefined for a negative char, which a byte of a non-ASCII name can
// be. "LOG" matches, "Logs" fails on its length.
bool IsLogDirName(const std::string& name) {
  if (name.size() != 3) return false;
  return std::tolower(static_cast<unsigned char>(name[0])) == 'l' &&
         std::tolower(static_cast<unsigned char>(name[1])) == 'o' &&
         std::tolower(static_cast<unsigned char>(name[2])) == 'g';
}

// The "Log" directory under the working directory, whatever the case of its name; made
// when there is none.
bool LogDirectory(const std::string& work_dir, fs::path& dir, std::string& error) {
  std::error_code ec;
  const fs::path work(work_dir.empty() ? "." : work_dir);
  // The error_code overloads keep a directory that can't be read from throwing; the scan just ends
  // and the code below tries to make the directory. A plain file named "log" is passed over.
  for (fs::directory_iterator it(work, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsLogDirName(it->path().filename().string()) && it->is_directory(ec)) {
      dir = it->path();
      return true;
    }
  }
  dir = work / kLogDirName;
  // An existing directory is no error here, so a scan that broke off before it reached "Log" still
  // ends well.
  fs::create_directory(dir, ec);
  if (ec) {
    error = dir.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// Appends to `out` in blocks of 64 KB. A short block means end of file or an error, and ferror
// tells which: 100000 bytes arrive as 65536 and 34464. After a failure `out` may hold part of the
// file, so the caller must not use it.
bool ReadWhole(const std::string& path, std::string& out, std::string& error) {
  const int fd = base::OpenForReading(path, error);
  if (fd < 0) return false;
  std::FILE* f = fdopen(fd, "rb");
  // A failed fdopen leaves the descriptor with the caller; after a successful one fclose releases
  // both.
  if (!f) close(fd);
  bool ok = f != nullptr;
  char block[65536];
  while (ok) {
    const size_t n = std::fread(block, 1, sizeof block, f);
    out.append(block, n);
    if (n < sizeof block) {
      ok = !std::ferror(f);
      break;
    }
  }
  if (!ok) error = path + ": " + std::strerror(errno);
  if (f) std::fclose(f);
  return ok;
}

// Never over another run's log: a name that is taken gets the next free suffix.
bool WriteNewLogFile(const fs::path& dir, const std::string& name, const std::string& text,
                     std::string& error) {
  // Only a taken name is worth another try. Any other failure, such as a full disk, would meet the
  // next name as well and ends the loop at once.
  for (int run = 1; run <= kMaxSameNameRuns; ++run) {
    const std::string file = run == 1 ? name + ".log" : name + "_" + std::to_string(run) + ".log";
    bool existed = false;
    if (base::WriteNewFile((dir / file).string(), text, existed, error)) return true;
    if (!existed) return false;
  }
  error = (dir / (name + ".log")).string() + ": " + std::strerror(EEXIST);
  return false;
}

// The reason appears on standard error only; the box shows the fixed text. Once a signal ends the
// program, no box is opened that would wait for an operator.
void ReportFailure(session::Session& s, const std::string& reason, bool with_box) {
  if (s.ExitSignal != 0) {
    std::fprintf(stderr, "nxprog: %s %s\n", kWriteLogFileError, reason.c_str());
  } else if (with_box) {
    s.ui.ErrorBox(kWriteLogFileError);
  }
}

}  // namespace

void N5Click(session::Session& s) {
  s.ui.ShowModal(seams::Dialog::LogConfig);
}

void CheckBoxLogClick(session::Session& s) {
  auto& d = s.Ctl.LogCfgForm;
  const bool on = d.CheckBoxLog.Checked;
  d.RadioGrpCreat.Enabled = on;
  d.RadioGrpMod.Enabled = on;
  d.SpeedButtonOP.Enabled = on;
  d.EditLogName.Enabled = on;
  s.ui.Changed();
}

// Entry 1 is the operator's own name. Either choice puts RadioGrpMod back to entry 0, so appending
// has to be chosen again afterwards.
void RadioGrpCreatClick(session::Session& s) {
  auto& d = s.Ctl.LogCfgForm;
  const bool given = d.RadioGrpCreat.ItemIndex == 1;
  d.RadioGrpMod.Enabled = given;
  d.SpeedButtonOP.Enabled = given;
  d.EditLogName.Enabled = given;
  d.RadioGrpMod.ItemIndex = 0;
  if (!given) d.EditLogName.Text.clear();
  s.ui.Changed();
}

void SpeedButtonOPClick(session::Session& s) {
  const auto path = s.ui.OpenFile({kLogFileFilter, kLogFileDefaultExt, "", 1});
  if (!path) return;
  s.Ctl.LogCfgForm.EditLogName.Text = *path;
  s.ui.Changed();
}

bool LogCfgOKClick(session::Session& s) {
  const auto& d = s.Ctl.LogCfgForm;
  if (d.RadioGrpCreat.ItemIndex == 1 && d.EditLogName.Text.empty()) {
    s.ui.InfoBox(kLogNameMissing);
    return false;
  }
  return true;
}

// "2027/01/05" and "3:24:21 PM" give NX_2027-01-05_3-24-21-PM.
std::string AutoLogName(std::string_view iso_date, std::string_view time) {
  std::string stamp = std::string(iso_date) + "_" + std::string(time);
  for (char& c : stamp) {
    if (c == ':' || c == '/' || c == ' ') c = '-';
  }
  return "NX_" + stamp;
}

namespace {

bool Utf8Lines(const session::Session& s) {
  return s.Ctl.LogCfgForm.RadioGrpEnc.ItemIndex == 1;
}

}  // namespace

// UTF-8 files are built line by line with "\n"; GBK files take the pane's text with the line
// breaks it already has.
std::string LogFileText(const session::Session& s) {
  if (!Utf8Lines(s)) return base::ToGbk(s.Log.Text());
  std::string text;
  for (const auto& line : s.Log.Lines()) text += line + "\n";
  return text;
}

void WriteLogFile(session::Session& s) {
  const auto& d = s.Ctl.LogCfgForm;
  if (!d.CheckBoxLog.Checked) return;
  std::string error;

  if (d.RadioGrpCreat.ItemIndex == 0) {
    // Six lines or fewer leave no file, seven do. The limit doesn't apply to a name the operator
    // gave.
    if (s.Log.Lines().size() <= kAutoLogMinLines) return;
    fs::path dir;
    bool ok = LogDirectory(s.WorkDir, dir, error);
    if (ok)
      ok = WriteNewLogFile(dir, AutoLogName(s.platform.IsoDate(), s.platform.LongTime()),
                           LogFileText(s), error);
    if (!ok) ReportFailure(s, error, true);
    return;
  }

  const std::string& path = d.EditLogName.Text;
  if (path.empty()) return;
  const std::string lines = LogFileText(s);
  // Entry 2 appends; every other entry replaces the file's contents.
  if (d.RadioGrpMod.ItemIndex != 2) {
    if (!base::WriteFileAtomically(path, lines, error)) ReportFailure(s, error, true);
    return;
  }
  // Append: the old contents and the new lines replace the file in one step, so a
  // failure leaves the old file as it was.
  std::string text;
  std::error_code ec;
  bool ok = true;
  if (fs::exists(path, ec)) {
    ok = ReadWhole(path, text, error);
  } else {
    // A new file opens with the header, its line end matching the one LogFileText uses for the
    // chosen encoding.
    text = std::string(kAppendLogHeader) + (Utf8Lines(s) ? "\n" : "\r\n");
  }
  // After a failed read nothing is written, as the write would replace the old log with the part
  // that was read.
  if (ok) {
    text += lines;
    ok = base::WriteFileAtomically(path, text, error);
  }
  if (!ok) ReportFailure(s, error, false);
}

}  // namespace nx::app
