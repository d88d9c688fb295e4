// The main window: toolbar, chip page with the information log, data grids,
// status bar and menus. Widgets carry the control names as object names.
#pragma once

#include <QColor>
#include <QMainWindow>

#include "gui/shell_context.h"

class QAction;
class QPlainTextEdit;
class QTabWidget;

namespace nx::gui {

// Lines of the information log that tell a failure or a warning; the others are blue.
inline const QColor kFailureColour{Qt::red};
inline const QColor kWarningColour{0xC0, 0x50, 0x00};

class TNXProgrammer : public QMainWindow {
  Q_OBJECT
 public:
  // Outer size, frame included, as the window manager draws it.
  static constexpr QSize kOuterSize{888, 672};

  explicit TNXProgrammer(ShellContext& ctx);

  // Pages whose content other subsystems build: "TabChipSet", "TabProCtrl",
  // "TabSheetDP", "TabSheetFlash", "TabSheetRdData".
  QWidget* Page(const char* name) const;
  QAction* Action(const char* name) const;
  // Runs once the window is on screen (after FormShow); the start-up timing uses it.
  void OnShown(std::function<void()> f) { on_shown_ = std::move(f); }
  // Runs right after FormShow, before anything else of the first showing: remembered
  // choices are put back over the start values there.
  void AfterFormShow(std::function<void()> f) { after_form_show_ = std::move(f); }
  // Places the window at its first showing instead of centring it; false: centre it.
  void SetPlacement(std::function<bool()> place) { place_ = std::move(place); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void AskToExit(const QString& question);
  void BuildMenus();
  QWidget* BuildToolbar();
  QWidget* BuildChipPage();
  QWidget* BuildChipGroup();
  QWidget* BuildDeviceGroup();
  QWidget* BuildLogSide();
  void BuildProductionTab(QWidget* page);
  void BuildStatusBar();
  void RefreshLog();
  // The client area that gives kOuterSize with the frame the window has now.
  void FitOuterSize();
  void Centre();

  ShellContext& ctx_;
  QTabWidget* view_page_ctrl_ = nullptr;
  QTabWidget* page_control1_ = nullptr;
  QPlainTextEdit* info_memo_ = nullptr;
  size_t shown_lines_ = 0;
  uint64_t shown_clears_ = 0;
  bool shown_once_ = false;
  bool closed_ = false;
  bool exit_agreed_ = false;
  std::function<void()> on_shown_;
  std::function<void()> after_form_show_;
  std::function<bool()> place_;
};

}  // namespace nx::gui
