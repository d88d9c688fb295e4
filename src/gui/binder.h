// Ties widgets to the fields of the controls record: the core changes a field and
// says Changed(); Refresh() puts every field back into its widget. Operator input
// goes the other way, into the field, before the handler runs.
#pragma once

#include <functional>
#include <vector>

#include "session/widgets.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace nx::gui {

class Binder {
 public:
  using Handler = std::function<void()>;

  void Refresh() const;
  void Custom(std::function<void()> refresh) { refreshers_.push_back(std::move(refresh)); }

  void Bind(QWidget* w, session::Control& c);
  void Bind(QAbstractButton* w, session::Button& c, Handler on_click = {});
  void Bind(QAbstractButton* w, session::CheckBox& c, Handler on_click = {});
  void Bind(QLineEdit* w, session::TextBox& c, Handler on_change = {});
  void Bind(QLabel* w, session::Label& c);
  // `box` is the group's frame, shown and hidden with it.
  void Bind(QWidget* box, QButtonGroup* group, session::RadioGroup& c, Handler on_click = {});
  void Bind(QComboBox* w, session::ComboBox& c, Handler on_change = {});
  void Bind(QSpinBox* w, session::SpinEdit& c, Handler on_change = {});
  void Bind(QProgressBar* w, session::Gauge& c);
  void Bind(QAction* w, session::MenuEntry& c);
  void Bind(QTabWidget* tabs, QWidget* page, session::TabSheet& c);

 private:
  std::vector<std::function<void()>> refreshers_;
};

}  // namespace nx::gui
