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

// A control with contents of its own. C++20 designated initialisers cannot name the members
// of a base, so such a control starts from two designated lists, its look and its contents,
// either one left out: CheckBox{{.Visible = false}, {.Checked = true}}, CheckBox{{.Checked =
// true}}, CheckBox{{.Visible = false}}.
template <class Contents>
struct Widget : Control, Contents {
  Widget() = default;
  explicit Widget(const Contents& contents) : Contents(contents) {}
  explicit Widget(const Control& look, const Contents& contents = {})
      : Control(look), Contents(contents) {}
};

struct Button : Control {};
struct MenuEntry : Control {};
struct Group : Control {};

struct CheckBoxContents {
  bool Checked = false;
};
struct CheckBox : Widget<CheckBoxContents> {
  using Widget::Widget;
};

// A hidden box counts as clear: the operator can neither see nor clear its tick, which
// it keeps for when it shows again.
inline bool Ticked(const CheckBox& box) {
  return box.Visible && box.Checked;
}

struct TextBoxContents {
  std::string Text{};
};
struct TextBox : Widget<TextBoxContents> {
  using Widget::Widget;
};

struct LabelContents {
  std::string Caption{};
};
struct Label : Widget<LabelContents> {
  using Widget::Widget;
};

struct RadioGroupContents {
  int ItemIndex = 0;
};
struct RadioGroup : Widget<RadioGroupContents> {
  using Widget::Widget;
};

struct ComboBoxContents {
  std::vector<std::string> Items{};
  int ItemIndex = -1;
  std::string Text{};
};
struct ComboBox : Widget<ComboBoxContents> {
  using Widget::Widget;
};

struct SpinEditContents {
  int Value = 0;
};
struct SpinEdit : Widget<SpinEditContents> {
  using Widget::Widget;
};

// Blue while running and after success, red after failure.
struct GaugeContents {
  int Max = 100;
  int Position = 0;
  bool Red = false;
  bool Orange = false;  // the operation worked and found the chip not as asked
  std::string Text{};   // written across the bar; none when empty
};
struct Gauge : Widget<GaugeContents> {
  using Widget::Widget;
};

struct TabSheet {
  bool TabVisible = true;
};

}  // namespace nx::session
