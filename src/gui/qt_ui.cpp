#include "gui/qt_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "base/file_io.h"
#include "gui/widget_helpers.h"

namespace nx::gui {

namespace {

// Tells a file's type and icon from its name alone. Qt's own provider opens every file a
// dialog lists to guess its type from its first bytes; opening and closing the production
// record's files that way drops the locks this program holds on them, and another reader
// then deletes the write-ahead log under the writer.
class NameOnlyIcons : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    if (!info.isFile()) return icon(info.isDir() ? Folder : File);
    const QMimeType mime = Mime(info);
    return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
  }
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType mime = Mime(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }

 private:
  QMimeType Mime(const QFileInfo& info) const {
    return mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  }
  QMimeDatabase mimes_;
};

}  // namespace

QString QtFilter(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // Qt reads the patterns from the last brackets of an entry; the description's own
    // brackets may list them in another form ("*.S19,*.Sxx").
    out << parts[i] + " (" + patterns.simplified() + ")";
  }
  return out.join(";;");
}

QtUi::QtUi() {
  refresh_timer_.setSingleShot(true);
  refresh_timer_.setTimerType(Qt::PreciseTimer);
  connect(&refresh_timer_, &QTimer::timeout, this, [this] { RefreshNow(); });
}

void QtUi::RefreshNow() {
  refresh_timer_.stop();
  refreshed_.start();
  if (refresh_) refresh_();
}

QMessageBox* QtUi::Box(std::string_view text, bool error) {
  if (quiet_) {
    std::fprintf(stderr, "%s: %.*s\n", error ? "error" : "info", static_cast<int>(text.size()),
                 text.data());
    return nullptr;
  }
  auto* box =
      new QMessageBox(error ? QMessageBox::Critical : QMessageBox::Information,
                      QApplication::applicationName(), Q(text), QMessageBox::Ok, main_window_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setObjectName(error ? "ErrorBox" : "InfoBox");
  // open() is window-modal and returns at once: no nested event loop, so no
  // receive event or timer tick is ever handled inside another.
  if (boxes_wait_) {
    box->exec();
    return nullptr;
  }
  box->open();
  return box;
}

void QtUi::ChannelErrorBox(int n, std::string_view message) {
  if (!failure_box_ || !failure_box_->isVisible()) failures_.clear();
  failures_.push_back({n, std::string(message)});
  const std::string text = session::ChannelFailureText(failures_);
  if (failure_box_ && failure_box_->isVisible()) {
    failure_box_->setText(Q(text));
    return;
  }
  failure_box_ = Box(text, true);
}

void QtUi::InfoBox(std::string_view text) {
  Box(text, false);
}
void QtUi::ErrorBox(std::string_view text) {
  Box(text, true);
}

bool QtUi::ShowModal(seams::Dialog which) {
  if (quiet_) return false;
  auto it = dialogs_.find(which);
  if (it == dialogs_.end() || !it->second) return false;
  RefreshNow();
  return it->second->exec() == QDialog::Accepted;
}

bool QtUi::Ask(std::string_view text) {
  if (quiet_) return false;
  RefreshNow();
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), Q(text),
                  QMessageBox::Yes | QMessageBox::No, main_window_);
  box.setObjectName("AskBox");
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtUi::FileDialog(const seams::FileFilter& filter, bool save) {
  const QString filters = QtFilter(filter.Filter);
  NameOnlyIcons icons;  // outlives the dialog, whose model asks it from a thread of its own
  QFileDialog dialog(main_window_, Q(filter.Title), start_dir_, filters);
  // A desktop's own dialog runs inside this process too and reads the files it lists.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&icons);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(Q(filter.DefaultExt));
  const QStringList entries = filters.split(";;");
  if (filter.FilterIndex >= 1 && filter.FilterIndex <= entries.size()) {
    dialog.selectNameFilter(entries[filter.FilterIndex - 1]);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().first();
  start_dir_ = QFileInfo(chosen).absolutePath();
  return chosen.toStdString();
}

std::optional<std::string> QtUi::OpenFile(const seams::FileFilter& filter) {
  return FileDialog(filter, false);
}

std::optional<std::string> QtUi::SaveFile(const seams::FileFilter& filter) {
  return FileDialog(filter, true);
}

std::optional<std::string> QtUi::CsvExportFile(std::string_view title) {
  auto path = SaveFile({"CSV(*.csv)|*.csv", "csv", std::string(title), 1});
  if (!path) return std::nullopt;
  if (std::string why; !base::MayOpen(*path, why)) {
    ErrorBox(why);
    return std::nullopt;
  }
  return path;
}

void QtUi::SetClipboard(std::string_view text) {
  QApplication::clipboard()->setText(Q(text));
}

void QtUi::BusyCursor(bool on) {
  if (on == busy_) return;
  busy_ = on;
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void QtUi::CloseMainWindow() {
  if (main_window_) QTimer::singleShot(0, main_window_, [w = main_window_] { w->close(); });
}

void QtUi::Changed() {
  // Many changes in one event (thousands of log lines in a transfer) cost one refresh.
  qint64 delay = 0;
  if (from_line_ && refreshed_.isValid())
    delay = std::max<qint64>(0, kLinePaceMs - refreshed_.elapsed());
  if (refresh_timer_.isActive() && refresh_timer_.remainingTime() <= delay) return;
  refresh_timer_.start(static_cast<int>(delay));
}

}  // namespace nx::gui
