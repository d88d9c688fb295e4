/*
 * Describes the controls that a `set` step may change and carries such a step out. One table,
 * built on first use, gives each control its kind, its limits, a function that finds it in a
 * session's Controls and an optional handler to run after a change. FindControl and
 * ParseControlValue need just the table, so a command line can be checked before any session
 * exists. WhyUnavailable and ApplyControl work on a live session, and ApplyControl expects a value
 * that ParseControlValue made for the same control.
 */
#include "cli/controls.h"

#include <charconv>

#include "app/claimed_serials.h"
#include "app/commands_production.h"
#include "app/dialogs.h"
#include "app/log_files.h"
#include "chips/chip_options.h"
#include "cli/closest.h"
#include "data/checksums.h"

namespace nx::cli {

namespace {

// The captions of a radio group's choices in the program's own words, in every locale, so
// that a script means the same choice wherever it runs; a choice's number works too.
template <size_t N>
std::vector<std::string> Captions(const std::array<base::Text, N>& items) {
  // Takes Source, the untranslated text, and keeps the array's order, because a caption's position
  // is the number that is stored as ItemIndex.
  std::vector<std::string> out;
  for (const auto& item : items) out.emplace_back(item.Source);
  return out;
}

using K = ControlKind;
using session::Controls;

// The member is a template argument, so each instance is an ordinary function with nothing
// captured and fits the plain pointer type State. A row can thus name its control without holding
// the address of any particular session.
template <auto Member>
session::Control* Field(Controls& c) {
  return &(c.*Member);
}
// The same for a control inside a dialog: the first member picks the dialog within Controls, the
// second the control within that dialog.
template <auto Dialog, auto Member>
session::Control* DialogField(Controls& c) {
  return &((c.*Dialog).*Member);
}

using State = session::Control* (*)(Controls&);
using Handler = void (*)(session::Session&);

// The helpers use designated initializers, so a field that a kind does not name keeps the default
// from ControlSpec. The helper chosen for a row must fit the real class of the control, because
// ApplyControl casts by Kind and the State pointer hides the class.
std::vector<ControlSpec> BuildTable() {
  using MC = session::MainControls;
  using CC = session::ChipControls;
  using LC = session::LogCfgControls;
  using RC = session::RdSetControls;
  using NF = base::NumberField;
  std::vector<ControlSpec> t;
  // One helper per kind, taking what that kind needs; each row below is one control.
  auto check = [&t](std::string_view name, std::string_view help, State state,
                    Handler changed = nullptr) {
    t.push_back({.Name = name,
                 .Kind = K::Check,
                 .Help = help,
                 .Max = 1,
                 .State = state,
                 .Changed = changed});
  };
  auto radio = [&t](std::string_view name, std::string_view help, std::vector<std::string> items,
                    State state, Handler changed = nullptr) {
    t.push_back({.Name = name,
                 .Kind = K::Radio,
                 .Help = help,
                 .Items = std::move(items),
                 .State = state,
                 .Changed = changed});
  };
  auto combo = [&t](std::string_view name, std::string_view help, std::vector<std::string> items,
                    State state, Handler changed) {
    t.push_back({.Name = name,
                 .Kind = K::Combo,
                 .Help = help,
                 .Items = std::move(items),
                 .State = state,
                 .Changed = changed});
  };
  auto spin = [&t](std::string_view name, std::string_view help, session::SpinRange range,
                   State state, Handler changed = nullptr) {
    // The limits come from the session's own range, so the command line refuses the same numbers
    // as the window's box.
    t.push_back({.Name = name,
                 .Kind = K::Spin,
                 .Help = help,
                 .Min = range.Min,
                 .Max = range.Max,
                 .State = state,
                 .Changed = changed});
  };
  // A number box: its length, and the field the command reads it into (none for any number).
  auto number = [&t](std::string_view name, std::string_view help, size_t length,
                     std::optional<NF> field, State state, Handler changed = nullptr) {
    t.push_back({.Name = name,
                 .Kind = K::Number,
                 .Help = help,
                 .MaxLength = length,
                 .Field = field,
                 .State = state,
                 .Changed = changed});
  };
  auto text = [&t](std::string_view name, std::string_view help, State state,
                   Handler changed = nullptr) {
    t.push_back({.Name = name, .Kind = K::Text, .Help = help, .State = state, .Changed = changed});
  };
  // Takes no handler: these rows record an answer for a dialog and do not alter a control.
  // `file_size` says which of the two answers the row stands for.
  auto read_size = [&t](std::string_view name, std::string_view help, bool file_size, State state) {
    t.push_back({.Name = name,
                 .Kind = K::ReadSize,
                 .Help = help,
                 .Max = 1,
                 .State = state,
                 .ReadFileSize = file_size});
  };

  // Chip group of the main window.
  radio("RadioGpVolt", "interface voltage", {"3.3V", "5.0V", "1.8V"}, Field<&MC::RadioGpVolt>,
        chips::RadioGpVoltClick);
  check("EnBlankChk", "blank check before programming (sent to the programmer)",
        Field<&MC::EnBlankChk>);
  check("EnEraseChk", "erase before programming; Auto erases first", Field<&MC::EnEraseChk>);
  check("EnProgChk", "program step on (default 1)", Field<&MC::EnProgChk>);
  check("EnVerifyChk", "verify step on (default 1)", Field<&MC::EnVerifyChk>);
  check(
      "ChkBoxRdBack",
      "a failed verify reads the chip back and names the cause; above 2 MiB once asked (default 1)",
      Field<&MC::ChkBoxRdBack>);
  // The captions must stand in the order of the group's item numbers: `set RadioGroupSpd 2` and
  // `set RadioGroupSpd clk=400khz` both store 2.
  radio("RadioGroupSpd", "serial clock of EEPROM chips (default 3)",
        {"CLK=100KHz", "CLK=200KHz", "CLK=400KHz", "CLK=1MHz"}, Field<&MC::RadioGroupSpd>);
  check("ChkBoxCPES", "keep a loaded file's whole chip range (no trimming)",
        Field<&MC::ChkBoxCPES>);

  // Chip-configuration tab; which of these a chip offers depends on its family.
  combo("ComBoxWP8", "block protection, 8 levels", session::ProtectionLevels8(),
        Field<&CC::ComBoxWP8>, chips::ComBoxWP8Change);
  combo("ComBoxWPF", "block protection, 16 levels", session::ProtectionLevels16(),
        Field<&CC::ComBoxWPF>, chips::ComBoxWPFChange);
  check("ChkBoxSRWD", "status-register write protection", Field<&CC::ChkBoxSRWD>,
        chips::ChkBoxSRWDClick);
  check("CheckBoxQE", "set the QE bit", Field<&CC::CheckBoxQE>);
  check("CheckBoxWRP", "write protection of SPD chips", Field<&CC::CheckBoxWRP>);
  // No field is given, so any text that ParseNumberText can read is accepted, up to the box's
  // length.
  number("EditDevAdrX", "I2C device address", session::kEditDevAdrXLength, std::nullopt,
         Field<&CC::EditDevAdrX>);
  check("ChkBoxNotBLK", "a chip that is not blank is an error", Field<&CC::ChkBoxNotBLK>);

  // Production-control tab.
  check("CheckBoxSN", "serial numbers on; enables the boxes below", Field<&MC::CheckBoxSN>,
        app::CheckBoxSNClick);
  // The serial number and its step are read as unsigned 32-bit fields, the address further down as
  // a signed one; the field given here decides which texts pass.
  number("SNEdit", "next serial number; above every number claimed for the product",
         session::kSNEditLength, NF::Unsigned32, Field<&MC::SNEdit>, app::SNEditExit);
  number("GainEdit", "step between serial numbers", session::kGainEditLength, NF::Unsigned32,
         Field<&MC::GainEdit>);
  number("AddrEdit", "address of the serial number in the data", session::kAddrEditLength,
         NF::Signed32, Field<&MC::AddrEdit>);
  // Text rows name no length, unlike the number rows above.
  text("ProductEdit",
       "product the serial numbers are claimed for, kept for later runs (empty: data file "
       "name@address)",
       Field<&MC::ProductEdit>, app::ProductEditChange);
  check("SNOrderChk", "serial number stored big-endian", Field<&MC::SNOrderChk>);
  check("ChkBoxPCSN", "serial numbers placed on line, one per chip", Field<&MC::ChkBoxPCSN>);
  check("ChkBoxNumb", "production-count limit on", Field<&MC::ChkBoxNumb>);
  spin("SpinEditNumb", "production-count limit", session::kSpinEditNumbRange,
       Field<&MC::SpinEditNumb>, app::SpinEditNumbChange);
  check("CheckBoxAut", "automatic chip detection; enables the two times below",
        Field<&MC::CheckBoxAut>, app::CheckBoxAutClick);
  spin("SpinEditIn", "settling time after insertion, ms", session::kSpinEditInRange,
       Field<&MC::SpinEditIn>);
  spin("SpinEditOut", "time to take a chip out, ms", session::kSpinEditOutRange,
       Field<&MC::SpinEditOut>);
  spin("SpinEditPTM", "power-on settling time, ms", session::kSpinEditPTMRange,
       Field<&MC::SpinEditPTM>);

  // Checksum tab.
  radio("RadioGrpSumDP", "checksums shown: the chip's or the file's",
        Captions(session::kSumDisplayItems), Field<&session::ViewControls::RadioGrpSumDP>,
        data::RadioGrpSumDPClick);

  // Read-size dialog, shown by `read` for serial flash: the answer waits for the dialog.
  read_size("RadioBtnRCP", "read: the chip's full size", false,
            DialogField<&Controls::RdSetForm, &RC::RadioBtnRCP>);
  // The counterpart of the row above, with the opposite flag: switching one of the pair on means
  // the same as switching the other off.
  read_size("RadioBtnRFIL", "read: the loaded file's size", true,
            DialogField<&Controls::RdSetForm, &RC::RadioBtnRFIL>);

  // Log-file dialog: the log file written at exit.
  check("CheckBoxLog", "write a log file at exit (default 1)",
        DialogField<&Controls::LogCfgForm, &LC::CheckBoxLog>, app::CheckBoxLogClick);
  radio("RadioGrpCreat", "log file name: automatic, or EditLogName",
        Captions(session::kLogNamingItems), DialogField<&Controls::LogCfgForm, &LC::RadioGrpCreat>,
        app::RadioGrpCreatClick);
  radio("RadioGrpMod", "given log file: new, overwritten or appended",
        Captions(session::kLogModeItems), DialogField<&Controls::LogCfgForm, &LC::RadioGrpMod>);
  radio("RadioGrpEnc", "log files and the saved log: GBK with CR LF, or UTF-8 with LF",
        Captions(session::kLogEncodingItems), DialogField<&Controls::LogCfgForm, &LC::RadioGrpEnc>);
  text("EditLogName", "the given log file", DialogField<&Controls::LogCfgForm, &LC::EditLogName>);
  return t;
}

// Succeeds only when the whole text is a decimal int. For "3.3V" the conversion stops at the
// point, so nothing is returned and Item goes on to compare captions.
std::optional<int> WholeNumber(std::string_view text) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
  return v;
}

// An item by its index or its caption.
std::optional<int> Item(const ControlSpec& control, std::string_view text) {
  // A whole number is taken as an index and nothing else, so one out of range is refused without a
  // look at the captions. With the three voltages "1" gives 1, "1.8V" gives 2 by its caption and
  // "3" gives nothing.
  if (auto v = WholeNumber(text)) {
    if (*v >= 0 && *v < static_cast<int>(control.Items.size())) return v;
    return std::nullopt;
  }
  for (size_t i = 0; i < control.Items.size(); ++i) {
    if (SameIgnoringCase(control.Items[i], text)) return static_cast<int>(i);
  }
  return std::nullopt;
}

// Written for the error message, number first since either form is accepted: "0 (3.3V), 1 (5.0V),
// 2 (1.8V)".
std::string ItemList(const ControlSpec& control) {
  std::string out;
  for (size_t i = 0; i < control.Items.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(i) + " (" + control.Items[i] + ")";
  }
  return out;
}

}  // namespace

std::span<const ControlSpec> SettableControls() {
  // Built once, on the first call, and const from then on. Parsed steps keep pointers to its rows,
  // which stay valid because the vector does not grow again and lives until the program ends.
  static const std::vector<ControlSpec> table = BuildTable();
  return table;
}

// Two passes, so an exact name wins over an earlier row that differs only in case. The result is
// null when neither pass finds the name.
const ControlSpec* FindControl(std::string_view name) {
  for (const auto& c : SettableControls()) {
    if (c.Name == name) return &c;
  }
  for (const auto& c : SettableControls()) {
    if (SameIgnoringCase(c.Name, name)) return &c;
  }
  return nullptr;
}

// Checks the text against the row alone and fills Number or Text, depending on the kind. `why` is
// written just when nothing is returned, and it holds the reason without the control's name, which
// the caller puts in front.
std::optional<ControlValue> ParseControlValue(const ControlSpec& control, std::string_view text,
                                              std::string& why) {
  ControlValue v;
  switch (control.Kind) {
    case K::Check:
    case K::ReadSize:
      if (text == "1" || SameIgnoringCase(text, "on")) {
        v.Number = 1;
      } else if (text == "0" || SameIgnoringCase(text, "off")) {
        v.Number = 0;
      } else {
        why = "'" + std::string(text) + "' is not 1 or 0 (on or off)";
        return std::nullopt;
      }
      return v;
    case K::Radio:
    case K::Combo:
      // The caption is turned into its index here, so ApplyControl deals with numbers alone.
      if (auto item = Item(control, text)) {
        v.Number = *item;
        return v;
      }
      why = "'" + std::string(text) + "' is none of its items: " + ItemList(control);
      return std::nullopt;
    case K::Spin:
      // Both ends of the range are allowed. A text that is no number and a number outside the
      // range share one message, which states the limits.
      if (auto n = WholeNumber(text); n && *n >= control.Min && *n <= control.Max) {
        v.Number = *n;
        return v;
      }
      why = "'" + std::string(text) + "' is not a whole number from " +
            std::to_string(control.Min) + " to " + std::to_string(control.Max);
      return std::nullopt;
    case K::Number: {
      // The number is parsed merely to see that it can be; the result is dropped and the text is
      // stored as typed, because the control is a text box. "0x10" therefore reaches the box as
      // "0x10", not as 16.
      const bool number = control.Field ? base::ParseNumberField(text, *control.Field).has_value()
                                        : base::ParseNumberText(text).has_value();
      if (!number) {
        why = "'" + std::string(text) +
              "' is not a number the box takes (decimal, or hexadecimal after $, x or 0x" +
              (control.Field == base::NumberField::Unsigned32 ? ", at most 32 bits)"
               : control.Field == base::NumberField::Signed32 ? ", 32 bits signed)"
                                                              : ")");
        return std::nullopt;
      }
      // A number box is still a text box, so it goes on to the tests for length and emptiness and
      // is stored by the same lines.
      [[fallthrough]];
    }
    case K::Text:
      // A MaxLength of 0 means no limit.
      if (control.MaxLength != 0 && text.size() > control.MaxLength) {
        why = "'" + std::string(text) + "' is longer than the box's " +
              std::to_string(control.MaxLength) + " characters";
        return std::nullopt;
      }
      // As an empty value is refused, `set` can replace what a box holds but not clear it.
      if (text.empty()) {
        why = "the text is empty";
        return std::nullopt;
      }
      v.Text = std::string(text);
      return v;
  }
  // Every case above returns, so this is reached only by a Kind that matches none of them.
  return std::nullopt;
}

// An empty result means that the control can be set now. The answer holds for this moment only:
// choosing a chip or setting another control can change it, so it should be asked right before
// ApplyControl and not once for all steps.
std::string WhyUnavailable(session::Session& s, const ControlSpec& control) {
  // The read-size radios belong to a dialog that is not open yet, so their present state says
  // nothing about whether the answer can be given.
  if (control.Kind == K::ReadSize) return {};
  const session::Control* c = control.State(s.Ctl);
  // Tested before Enabled, so a control that is both hidden and disabled gets the advice about the
  // chip, which has to be followed first.
  if (!c->Visible) {
    return "the window hides it now (it depends on the chosen chip's family; choose the chip "
           "first)";
  }
  if (!c->Enabled) {
    return "the window disables it now (another control enables it: set that one first)";
  }
  return {};
}

// Does not ask whether the control is visible or enabled; that is left to WhyUnavailable. The
// order inside matters: the new value is stored first and the handler runs afterwards, so the
// handler sees the new state.
void ApplyControl(session::Session& s, DialogAnswers& answers, const ControlSpec& control,
                  const ControlValue& value) {
  session::Control* c = control.State(s.Ctl);
  bool changed = false;
  // Compares before it assigns, as the old value is gone afterwards. It is generic because the
  // fields differ in type: bool, int or text.
  auto take = [&changed](auto& field, const auto& v) {
    changed = !(field == v);
    field = v;
  };
  // The casts are not checked at run time. They hold as long as Kind in the table names the
  // control's real class.
  switch (control.Kind) {
    case K::Check:
      take(static_cast<session::CheckBox*>(c)->Checked, value.Number != 0);
      break;
    case K::Radio:
      take(static_cast<session::RadioGroup*>(c)->ItemIndex, value.Number);
      break;
    case K::Combo:
      take(static_cast<session::ComboBox*>(c)->ItemIndex, value.Number);
      break;
    case K::Spin:
      take(static_cast<session::SpinEdit*>(c)->Value, value.Number);
      break;
    case K::Number:
    case K::Text:
      take(static_cast<session::TextBox*>(c)->Text, value.Text);
      break;
    // The stored flag is true for the file's size and false for the chip's. `RadioBtnRFIL 1`
    // compares true with true and gives true; `RadioBtnRCP 1` compares false with true and gives
    // false; `RadioBtnRCP 0` compares false with false and so chooses the file's size.
    case K::ReadSize:
      // The dialog sets its radios afresh each time it shows; the choice is made then.
      answers.ReadFileSize = control.ReadFileSize == (value.Number != 0);
      // Leaves before the handler and the notice to the window, since no control was touched.
      return;
  }
  // Setting a control to the value it already has does not run its handler, so repeating a `set`
  // does not repeat the handler's effects. The Ui is told in either case.
  if (changed && control.Changed) control.Changed(s);
  s.ui.Changed();
}

}  // namespace nx::cli
