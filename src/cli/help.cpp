/*
 * Builds the two texts that nxcli prints about itself. The help is three fixed blocks with two
 * generated lists between them: the steps come from StepSyntaxes() and the controls from
 * SettableControls(), so a new row in either table shows up here without an edit. The helpers
 * above HelpText turn a control's kind into its value column and break summaries into indented
 * lines. Nothing is kept between calls, and the texts are returned, not printed.
 */
#include "cli/help.h"

#include <string_view>

#include "cli/args.h"
#include "cli/controls.h"

#ifndef NXPROG_VERSION
// A definition from the build has to be a string with its quotes, because VersionText joins it to
// a std::string.
#define NXPROG_VERSION "unknown"
#endif

namespace nx::cli {

namespace {

// Printed exactly as laid out here, since only the generated entries go through Wrapped. It has to
// end with the "Steps:" line, because HelpText appends the first step directly after it.
constexpr std::string_view kHead =
    R"(Usage: nxcli [--port PATH]... [--units N] [--demo] [--records DB] [--json] STEP...
       nxcli [--records DB] records [--since DATE] [--chip NAME] [--serial N[-M]] [--csv FILE]
                                    [--job ID] [--lot LOT] [--newest-first]
       nxcli [--records DB] serials --product NAME [--csv FILE] [--unsettled-after MINUTES]
Runs the VarnixNX-Plus programmer from the command line, through the same routines as the
window nxprog. The steps run in the order given, as an operator would click them; each
operation runs on every programmer found and ends on all of them before the next step starts.

Start-up is the window's: the first two ports are searched for programmers, as channel 1 and
channel 2; VRxNXPlus.VFR is read from the working directory; and at exit the information log
goes into its Log folder (set CheckBoxLog 0 to leave it).

Options:
  --port PATH     search PATH for a programmer (repeatable); without --port or --demo,
                  the USB serial ports are searched, as the window lists them
  --units N       the number of programmers (1 or 2) the search must find; fewer is a
                  failure (status 3) before any chip is touched. Without it, one for each
                  port named by --port or --demo (at most two); with neither, any number
                  found will do
  --demo          start two programmer units in software (nxsim) and use them
  --records DB    where the production record goes, kept for later runs (as nxprog keeps
                  it): 'local' (ProductionRecords.db in the working directory), a
                  PostgreSQL connection string without a password (which then comes from
                  ~/.pgpass), or a file only you can read that holds the string; every row
                  lands in the local file first. 'none' keeps no record (said in the log);
                  otherwise a run whose record takes no rows ends with status 3 before any
                  chip is touched
  --json          the run's events on standard output, one JSON object a line (see
                  below); the information log then goes to standard error
  --help          this text
  --version       the program's version

Output: the information log, as the window shows it, on standard output; on a terminal a
progress line per channel below it. Message boxes are lines on standard error, and so is the
reason when a step fails. Dialogs are never shown: they take their answers from the steps.
A port that cannot be opened is named with the reason (no permission, held by another
program, gone) and the mend, e.g. the group to join: on standard error when a step needs a
programmer, in the table of list-ports.

With --json, each line of standard output is an event of the run, {"v":1,"event":...}:
programmer (channel, port, usb_serial, identification, firmware), step (index, step,
arguments), progress (channel, percent, bytes, bytes_per_s; a few a second), result
(channel, operation, outcome OK, NG or not blank, code, message, chip, serial_number,
data_sum, data_check, bytes, duration_ms, offline, row_uid: the row's key in the production
record), refusal (kind: missing unit, claims or record; message), failure (message, status)
and, last, end (status: the exit status). The schema is nxcli-events.schema.json, installed
with the program's documentation.

Exit status:
  0  every operation started on every programmer succeeded
  1  a chip failed: a verify or an operation the chip's device error ended, a compare
     that found differences, a blank check that found data, an off-line chip NG
  2  the command line is wrong (nothing has been sent); or a step the window does not
     offer at that point (a set step's hidden or disabled control, a refused value)
  3  the station could not do the work: no programmer (or fewer than expected, see
     --units) was found for a step that needs one or for list-ports, a programmer hung
     up or timed out, a link error, or a file or the record could not be read or written
  A failed step ends the run; the steps after it do not run.

Steps:
)";

// The raw string opens with a line break, which gives the blank line between the last step's
// example and this heading. The controls follow straight after its last line.
constexpr std::string_view kControlsHead = R"(
CONTROLS for set (the window's names; 0/1 or on/off for boxes, an index or caption for
items, numbers decimal or hexadecimal after $, x or 0x). A control takes effect where the
step stands: set a chip's options after its chip step, and the serial-number boxes after
set CheckBoxSN 1.
)";

constexpr std::string_view kTail = R"(
A whole production run on two programmers, with a serial number in each chip:
  nxcli chip W25x40xx load image.bin set CheckBoxSN 1 set SNEdit 0x100 \
        set AddrEdit 0x7FFF0 set ChkBoxPCSN 1 auto

Every operation on a chip, by this program or the window, is a row of the production record.
records: those rows, printed with the yield per chip of the rows printed, or exported with
--csv FILE; --since DATE (YYYY-MM-DD), --chip NAME, --serial 0x500-0x50f, --job ID (a
released job's identity) and --lot LOT choose rows. With a line's database set, its rows are
read.
serials: where every serial number of a product went: each number claimed with its state
(claimed, ok, ng: burnt by a failed chip, offline: handed to a unit), station, channel and
time, the gaps in the range, and the claims still open after --unsettled-after MINUTES
(30 by default) with no row; --csv FILE exports them.
)";

// The text of the value column, taken from the fields that the control's kind uses. A Spin with
// Min 1 and Max 50 gives "1..50"; a Combo with four items gives "0..3", the last index being one
// less than the count.
std::string ControlValues(const ControlSpec& c) {
  switch (c.Kind) {
    case ControlKind::Check:
    case ControlKind::ReadSize:
      return "0|1";
    case ControlKind::Radio:
    case ControlKind::Combo:
      return "0.." + std::to_string(c.Items.size() - 1);
    case ControlKind::Spin:
      return std::to_string(c.Min) + ".." + std::to_string(c.Max);
    case ControlKind::Number:
      return "NUMBER";
    case ControlKind::Text:
      return "TEXT";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new kind is not handled.
  return {};
}

// Words of `text` in lines of at most 90 columns, each after `indent` blanks.
std::string Wrapped(std::string_view text, size_t indent) {
  constexpr size_t kWidth = 90;
  std::string out, line(indent, ' ');
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    // The 1 is the blank that would join the word to the line: at 84 columns a word of 5 still
    // fits (90), and one of 6 starts a new line. A line that holds only its indent takes any word,
    // so an overlong word stands whole on its own line instead of leaving an empty one before it.
    if (line.size() > indent && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word;
    // Steps over the blank. After the last word, end is the text's size, so at passes it and the
    // loop ends.
    at = end + 1;
  }
  // The last line is added even when it has no words, so the result is never shorter than the
  // indent plus a line break. HelpText relies on this when it cuts the indent off.
  return out + line + "\n";
}

// Fills up with blanks on the right; a longer string comes back whole, not cut.
std::string Padded(std::string s, size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

}  // namespace

std::string HelpText() {
  std::string out(kHead);
  for (const auto& s : StepSyntaxes()) {
    std::string head = std::string(s.Word);
    if (!s.Arguments.empty()) head += " " + std::string(s.Arguments);
    // The word and its arguments stand at column 2, the summary and the example at column 6. Only
    // the summary is wrapped.
    out +=
        "  " + head + "\n" + Wrapped(s.Summary, 6) + "      e.g. " + std::string(s.Example) + "\n";
  }
  out += kControlsHead;
  for (const auto& c : SettableControls()) {
    std::string help(c.Help);
    // Only a Radio has its captions spelled out, as in ": 0 First, 1 Second"; a Combo shows just
    // its index range. They are added before wrapping, so a long list breaks across lines like the
    // rest of the help.
    if (c.Kind == ControlKind::Radio) {
      help += ":";
      for (size_t i = 0; i < c.Items.size(); ++i) {
        help += (i ? ", " : " ") + std::to_string(i) + " " + c.Items[i];
      }
    }
    constexpr size_t kIndent = 28;
    const std::string head = "  " + Padded(std::string(c.Name), 14) + Padded(ControlValues(c), 12);
    // The columns before the help add up to kIndent: 2 + 14 + 12 = 28. Wrapped starts its first
    // line with that many blanks, and cutting head.size() characters puts the head in their place,
    // while later lines keep their indent. Changing one width means changing kIndent too, and a
    // name or value text has to fit its column for the sum to hold.
    out += head + Wrapped(help, kIndent).substr(head.size());
  }
  out += kTail;
  return out;
}

std::string VersionText() {
  // The std::string comes first because two string literals cannot be joined with +.
  return std::string("nxcli ") + NXPROG_VERSION + "\n";
}

}  // namespace nx::cli
