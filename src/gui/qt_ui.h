// The core's Ui seam in Qt: message boxes that never nest an event loop,
// the modal dialogs of operator commands, file dialogs, clipboard, refresh.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

#include "seams/ui.h"
#include "session/panels.h"

class QDialog;
class QMessageBox;
class QWidget;

namespace nx::gui {

class QtUi : public QObject, public seams::Ui {
  Q_OBJECT
 public:
  // Changes that arrive from the line are shown at most this often: a fast transfer
  // brings thousands of replies a second, the window shows them at a display's pace.
  static constexpr int kLinePaceMs = 10;

  QtUi();
  void SetMainWindow(QWidget* w) { main_window_ = w; }
  void RegisterDialog(seams::Dialog which, QDialog* dialog) { dialogs_[which] = dialog; }
  // Called once per batch of changes, after the core has said Changed().
  void SetRefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }
  // Refreshes at once instead of at the next turn of the event loop.
  void RefreshNow();
  // While the program ends no event loop is left to keep a box open: boxes then wait.
  void SetBoxesWait(bool wait) { boxes_wait_ = wait; }

  // The folder file dialogs open in; it follows the last file chosen.
  void SetStartDir(const QString& dir) { start_dir_ = dir; }
  QString StartDir() const { return start_dir_; }

  // While the program ends on a signal no box opens; its text goes to stderr.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  // Marks the handling of received bytes, whose changes are paced.
  class FromLine {
   public:
    explicit FromLine(QtUi& ui) : ui_(ui) { ui_.from_line_ = true; }
    ~FromLine() { ui_.from_line_ = false; }
    FromLine(const FromLine&) = delete;
    FromLine& operator=(const FromLine&) = delete;

   private:
    QtUi& ui_;
  };

  void InfoBox(std::string_view text) override;
  void ErrorBox(std::string_view text) override;
  // Failures come in while the first box waits: they join it, one box naming the channels.
  void ChannelErrorBox(int n, std::string_view message) override;
  bool ShowModal(seams::Dialog which) override;
  bool Ask(std::string_view text) override;
  std::optional<std::string> OpenFile(const seams::FileFilter& filter) override;
  std::optional<std::string> SaveFile(const seams::FileFilter& filter) override;
  // A CSV file to export into, as the operator names it; none when cancelled, or when the
  // name may not be written (told in a box: the production record, a FIFO ...).
  std::optional<std::string> CsvExportFile(std::string_view title);
  void SetClipboard(std::string_view text) override;
  void BusyCursor(bool on) override;
  void CloseMainWindow() override;
  void Changed() override;

 private:
  QMessageBox* Box(std::string_view text, bool error);
  std::optional<std::string> FileDialog(const seams::FileFilter& filter, bool save);

  QPointer<QWidget> main_window_;
  std::map<seams::Dialog, QDialog*> dialogs_;
  std::function<void()> refresh_;
  QTimer refresh_timer_;
  QElapsedTimer refreshed_;
  bool from_line_ = false;
  bool busy_ = false;
  bool quiet_ = false;
  bool boxes_wait_ = false;
  QString start_dir_;
  QPointer<QMessageBox> failure_box_;
  std::vector<session::ChannelFailure> failures_;
};

// "Desc(*.a)|*.a|Desc2(*.b)|*.b" into Qt's "Desc(*.a);;Desc2(*.b)".
QString QtFilter(const std::string& filter);

}  // namespace nx::gui
