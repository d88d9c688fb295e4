// The window controls a script may set, by their own names: what each holds, which values
// it takes, and the handler the window runs when the operator changes it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "session/session.h"

namespace nx::cli {

enum class ControlKind {
  Check,     // 0 or 1
  Radio,     // an item, by index or caption
  Combo,     // an item, by index or text
  Spin,      // an integer within the box's range
  Number,    // a text the command reads as a number
  Text,      // any text that fits
  ReadSize,  // the read-size dialog's answer, given when the dialog shows
};

// Written with designated initialisers, one row per control; what a row leaves out is unused
// by its kind.
struct ControlSpec {
  std::string_view Name{};
  ControlKind Kind = ControlKind::Check;
  std::string_view Help{};
  std::vector<std::string> Items{};  // Radio and Combo: the captions, by index
  int Min = 0;
  int Max = 0;
  size_t MaxLength = 0;  // Number and Text: the box's length; 0 for no limit
  // Number: the field the command reads it into; none for any number.
  std::optional<base::NumberField> Field{};
  session::Control* (*State)(session::Controls&) = nullptr;
  // Runs after the field changed, as the window's binder runs it.
  void (*Changed)(session::Session&) = nullptr;
  bool ReadFileSize = false;  // ReadSize: this radio stands for the loaded file's size
};

// The controls in the order --help lists them.
std::span<const ControlSpec> SettableControls();
// By name, exact or differing only in case.
const ControlSpec* FindControl(std::string_view name);

struct ControlValue {
  int Number = 0;
  std::string Text;
};

// The value the control takes from `text`; none with `why` naming the problem.
std::optional<ControlValue> ParseControlValue(const ControlSpec& control, std::string_view text,
                                              std::string& why);

// Why the operator could not change the control now (hidden or disabled in the window);
// empty when it can.
std::string WhyUnavailable(session::Session& s, const ControlSpec& control);

// Answers for the dialogs that commands open, given before the command runs.
struct DialogAnswers {
  std::optional<bool> ReadFileSize;  // the read-size dialog: the loaded file's size
};

// Writes the value into the control, or keeps it as the dialog's answer; the window's
// handler runs when the control changed.
void ApplyControl(session::Session& s, DialogAnswers& answers, const ControlSpec& control,
                  const ControlValue& value);

}  // namespace nx::cli
