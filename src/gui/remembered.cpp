/*
 * Carries the operator's choices from one run to the next through the program's settings. The
 * constructor reads the recent files and the start folder, adds the menus and hooks itself into
 * the window; Restore then applies the chip and the log choice once the form has been shown. From
 * then on Follow compares the present state with kept_ and writes when something differs. Until
 * restored_ is set Follow writes nothing, so start values cannot overwrite what was kept. The
 * window's position goes its own way, through the close event.
 */
#include "gui/remembered.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <tuple>

#include "app/log_files.h"
#include "base/text_format.h"
#include "chips/chip_change.h"
#include "data/data_file.h"
#include "gui/gui_texts.h"
#include "gui/widget_helpers.h"
#include "qt/language.h"
#include "records/record_settings.h"

namespace nx::gui {

namespace {

// The names under which earlier runs stored their values; a renamed key loses what is kept under
// the old one.
constexpr const char* kChipKey = "window/chip";
constexpr const char* kDirKey = "window/lastDir";
constexpr const char* kRecentKey = "window/recentFiles";
constexpr const char* kPosKey = "window/position";
constexpr const char* kLogOnKey = "log/enabled";
constexpr const char* kLogNamingKey = "log/naming";
constexpr const char* kLogModeKey = "log/mode";
constexpr const char* kLogNameKey = "log/file";
constexpr const char* kLogEncodingKey = "log/encoding";

}  // namespace

// The window is the QObject parent and deletes this object with itself.
Remembered::Remembered(ShellContext& ctx, TNXProgrammer& w) : QObject(&w), ctx_(ctx), w_(w) {
  QSettings settings = records::ProgramSettings();
  recent_ = settings.value(kRecentKey).toStringList();
  ctx_.ui.SetStartDir(settings.value(kDirKey).toString());

  // The menus are found by object name. Without a File1 menu recent_menu_ stays null, which
  // FillRecentMenu checks.
  if (auto* file = w.findChild<QMenu*>("File1")) {
    // Below the saves, above the log-file entries.
    QAction* before = w.Action("FileLoadProject1");
    recent_menu_ = new QMenu(Q(text::kRecentFilesCaption), file);
    recent_menu_->setObjectName("RecentFiles1");
    file->insertMenu(before, recent_menu_);
    FillRecentMenu();
  }
  if (auto* help = w.findChild<QMenu*>("Help1")) AddLanguageMenu(*help);
  // Returns true when it has moved the window. The point tested lies 40 pixels inside the corner:
  // a window kept at (1920, 0) is tested at (1960, 40), and if no screen covers that point the
  // kept place is not used.
  w.SetPlacement([this] {
    const QVariant pos = records::ProgramSettings().value(kPosKey);
    if (!pos.isValid()) return false;
    const QPoint at = pos.toPoint();
    // A screen since taken away would put the window out of reach.
    if (!QGuiApplication::screenAt(at + QPoint(40, 40))) return false;
    w_.move(at);
    return true;
  });
  w.AfterFormShow([this] { Restore(); });
  w.installEventFilter(this);
  ctx_.binder.Custom([this] { Follow(); });
}

Remembered::~Remembered() {
  // The window's menus may be gone already: only the settings are written.
  recent_menu_ = nullptr;
  // Follow may call FillRecentMenu, which returns at once with the null pointer. It also reads the
  // session and the ui, so both must outlive the window.
  Follow();
}

// An empty chip or data file means that there is none at present; Follow then leaves the stored
// value alone.
Remembered::Kept Remembered::Now() const {
  const auto& s = ctx_.s;
  const auto& log = s.Ctl.LogCfgForm;
  Kept k;
  if (s.ChipSelected) k.chip = Q(s.Chip.ChipName);
  k.dir = ctx_.ui.StartDir();
  if (s.DataLoaded) k.data_file = Q(s.Ctl.ProductEditX.Text);
  k.log_on = log.CheckBoxLog.Checked;
  k.log_naming = log.RadioGrpCreat.ItemIndex;
  k.log_mode = log.RadioGrpMod.ItemIndex;
  k.log_name = Q(log.EditLogName.Text);
  k.log_encoding = log.RadioGrpEnc.ItemIndex;
  return k;
}

void Remembered::Restore() {
  auto& s = ctx_.s;
  QSettings settings = records::ProgramSettings();
  const std::string chip = settings.value(kChipKey).toString().toStdString();
  // A kept name that is no longer in the chip table changes nothing.
  if (const chips::ChipEntry* entry = chips::FindChipEntry(chip)) chips::ChooseChip(s, *entry);

  auto& log = s.Ctl.LogCfgForm;
  // Follow writes the log keys together, so this one stands for the whole group. Without it the
  // start values stay.
  if (settings.contains(kLogOnKey)) {
    // In the order the dialog takes them, so that its boxes are enabled as after a choice.
    log.RadioGrpCreat.ItemIndex = settings.value(kLogNamingKey).toInt() == 1 ? 1 : 0;
    app::RadioGrpCreatClick(s);
    const int mode = settings.value(kLogModeKey).toInt();
    // Settings can be edited by hand: a mode of 7, say, falls back to 0.
    log.RadioGrpMod.ItemIndex = mode >= 0 && mode <= 2 ? mode : 0;
    // The kept name applies only to naming choice 1; otherwise the field stays as the click
    // handler left it.
    if (log.RadioGrpCreat.ItemIndex == 1) {
      log.EditLogName.Text = settings.value(kLogNameKey).toString().toStdString();
    }
    log.RadioGrpEnc.ItemIndex = settings.value(kLogEncodingKey).toInt() == 1 ? 1 : 0;
    log.CheckBoxLog.Checked = settings.value(kLogOnKey).toBool();
    if (!log.CheckBoxLog.Checked) app::CheckBoxLogClick(s);
  }
  // Taken after the values are applied, so that restoring does not itself count as a change.
  kept_ = Now();
  // A data file loaded by now thus differs from kept_, and the next Follow puts it on the recent
  // list.
  kept_.data_file.clear();
  restored_ = true;
  s.ui.Changed();
}

void Remembered::Follow() {
  if (!restored_) return;
  const Kept now = Now();
  if (now == kept_) return;
  QSettings settings = records::ProgramSettings();
  // With no chip selected the last one stays stored for the next start.
  if (!now.chip.isEmpty()) settings.setValue(kChipKey, now.chip);
  if (!now.dir.isEmpty()) settings.setValue(kDirKey, now.dir);
  // Only a change of file touches the list. Removing before prepending moves a known file to the
  // front without a duplicate: A, B, C becomes B, A, C when B is loaded.
  if (!now.data_file.isEmpty() && now.data_file != kept_.data_file) {
    recent_.removeAll(now.data_file);
    recent_.prepend(now.data_file);
    while (recent_.size() > kRecentFiles) recent_.removeLast();
    settings.setValue(kRecentKey, recent_);
    FillRecentMenu();
  }
  settings.setValue(kLogOnKey, now.log_on);
  settings.setValue(kLogNamingKey, now.log_naming);
  settings.setValue(kLogModeKey, now.log_mode);
  settings.setValue(kLogNameKey, now.log_name);
  settings.setValue(kLogEncodingKey, now.log_encoding);
  kept_ = now;
}

// Clearing the menu deletes the actions it owns, and their connections with them.
void Remembered::FillRecentMenu() {
  if (!recent_menu_) return;
  recent_menu_->clear();
  int n = 0;
  for (const QString& path : recent_) {
    // The number is the entry's key; the path is shown as it is, '&' included.
    QString caption = QStringLiteral("&%1 %2").arg(++n).arg(QString(path).replace('&', "&&"));
    QAction* a = recent_menu_->addAction(caption);
    a->setObjectName(QStringLiteral("RecentFile%1").arg(n));
    // The path is captured by value, since recent_ is reordered while the menu exists.
    connect(a, &QAction::triggered, this, [this, path] { OpenRecent(path); });
  }
  recent_menu_->setEnabled(!recent_.isEmpty());
}

void Remembered::OpenRecent(const QString& path) {
  auto& s = ctx_.s;
  if (!QFileInfo(path).isFile()) {
    recent_.removeAll(path);
    QSettings settings = records::ProgramSettings();
    // Written here because Follow stores the list only when another file has been loaded.
    settings.setValue(kRecentKey, recent_);
    FillRecentMenu();
    s.ui.InfoBox(base::Format(text::kRecentFileMissing, path.toUtf8().constData()));
    return;
  }
  ctx_.ui.SetStartDir(QFileInfo(path).absolutePath());
  data::OpenDataFile(s, path.toStdString());
  // The refresh brings Follow to run at once, which moves a newly loaded file to the top of the
  // list.
  ctx_.ui.RefreshNow();
}

bool Remembered::eventFilter(QObject* watched, QEvent* event) {
  // Only looks on: the event is passed to the base class and still reaches the window. A close
  // that comes while the window is hidden does not replace the kept position.
  if (watched == &w_ && event->type() == QEvent::Close && w_.isVisible()) {
    Follow();
    QSettings settings = records::ProgramSettings();
    settings.setValue(kPosKey, w_.pos());
  }
  return QObject::eventFilter(watched, event);
}

void Remembered::AddLanguageMenu(QMenu& help) {
  // In both languages, so that an operator who reads only one of them finds it.
  auto* menu = help.addMenu(QStringLiteral("Language / 语言"));
  menu->setObjectName("Language1");
  auto* group = new QActionGroup(menu);
  const qt::Language now = qt::InstalledLanguage();
  for (const auto& [language, caption, name] :
       {std::tuple{qt::Language::Original, "中文", "LanguageOriginal1"},
        std::tuple{qt::Language::English, "English", "LanguageEnglish1"}}) {
    auto* a = Named(menu->addAction(QString::fromUtf8(caption)), name);
    a->setCheckable(true);
    // The mark shows the language this run was built in, which can differ from a choice already
    // stored.
    a->setChecked(language == now);
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, language = language] {
      records::ProgramSettings().setValue(qt::kLanguageKey, qt::LanguageName(language));
      // The windows are built in one language; the other takes over at the next start.
      if (language != qt::InstalledLanguage()) ctx_.s.ui.InfoBox(text::kLanguageNextStart);
    });
  }
}

}  // namespace nx::gui
