// What the window keeps between runs in the program's settings file: the last chip, the
// folder of the last file chosen, the recent data files, the log-file choice and where the
// window stood. The settings file is records::ProgramSettings(), the one the record's
// choice of database lives in.
#pragma once

#include <QObject>
#include <QStringList>

#include "gui/main_window.h"
#include "gui/shell_context.h"

class QMenu;

namespace nx::gui {

class Remembered : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRecentFiles = 6;

  Remembered(ShellContext& ctx, TNXProgrammer& w);
  // What changed since the last refresh is kept too.
  ~Remembered() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Kept {
    QString chip;
    QString dir;
    QString data_file;  // the file loaded last
    bool log_on = true;
    int log_naming = 0;
    int log_mode = 0;
    QString log_name;
    int log_encoding = 0;
    bool operator==(const Kept&) const = default;
  };
  Kept Now() const;
  // Help > Language: the choice is kept for the next start.
  void AddLanguageMenu(QMenu& help);
  // After FormShow: the start values give way to what was kept.
  void Restore();
  // At every refresh: what changed is written at once, so a killed run loses nothing.
  void Follow();
  void FillRecentMenu();
  void OpenRecent(const QString& path);

  ShellContext& ctx_;
  TNXProgrammer& w_;
  QMenu* recent_menu_ = nullptr;
  QStringList recent_;
  Kept kept_;
  bool restored_ = false;
};

}  // namespace nx::gui
