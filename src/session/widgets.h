// What a window control holds, as far as the behaviour reads or changes it.
// The shell binds each widget to one of these by the control's name.
#pragma once

#include <string>
#include <vector>

namespace nx::session {

struct Control {
  bool Visible = true;
  bool Enabled = true;
};

struct Button : Control {};
struct MenuEntry : Control {};
struct Group : Control {};

struct CheckBox : Control {
  bool Checked = false;
};

// A hidden box counts as clear: the operator can neither see nor clear its tick, which
// it keeps for when it shows again.
inline bool Ticked(const CheckBox& box) {
  return box.Visible && box.Checked;
}

struct TextBox : Control {
  std::string Text;
};

struct Label : Control {
  std::string Caption;
};

struct RadioGroup : Control {
  int ItemIndex = 0;
};

struct ComboBox : Control {
  std::vector<std::string> Items;
  int ItemIndex = -1;
  std::string Text;
};

struct SpinEdit : Control {
  int Value = 0;
};

// Blue while running and after success, red after failure.
struct Gauge : Control {
  int Max = 100;
  int Position = 0;
  bool Red = false;
  std::string Text;  // written across the bar; none when empty
};

struct TabSheet {
  bool TabVisible = true;
};

}  // namespace nx::session
