/*
 * Turns the argument list of nxcli into one CommandLine value and runs none of it.
 * ParseCommandLine walks the words once through a Words cursor. It settles the options itself and
 * looks a step word up in kSyntax, then lets ParseStep take that step's arguments from the same
 * cursor; `records` and `serials` hand the rest of the line to parsers of their own. The first
 * problem goes into CommandLine::Error as a full sentence and ends the parse, so steps gathered
 * before it may still be in the result and Error has to be looked at first.
 */
#include "cli/args.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "base/data_buffer.h"
#include "base/number_text.h"
#include "base/text_codec.h"
#include "cli/closest.h"
#include "link/packets.h"
#include "session/session.h"

namespace nx::cli {

namespace {

using K = StepKind;

// One row per step word, and the order is the one StepSyntaxes() hands out. The array's size is
// deduced, so a row can be added freely, but a kind without a case in ParseStep is taken as a step
// with no arguments. The Arguments of the two job rows must begin with "FILE ", because ParseStep
// cuts off those five characters when it lists the options.
constexpr std::array kSyntax{
    StepSyntax{"chip", K::Chip, "NAME",
               "Choose the chip type by its catalogue caption (see list-chips).",
               "nxcli chip W25x40xx load image.bin auto"},
    StepSyntax{"load", K::Load, "FILE",
               "Load a data file into the buffer: Intel HEX (.hex), S-records (.s19 ...), "
               "address-marked text (.txt), any other name as a binary image.",
               "nxcli chip 24xx16 load data.hex program"},
    StepSyntax{"save", K::Save, "FILE",
               "Save the chip range of the buffer: Intel HEX for a .hex name, else a binary image.",
               "nxcli chip W25x40xx read save chip.bin"},
    StepSyntax{"project-load", K::ProjectLoad, "FILE",
               "Load a project file (.qrp): chip, options and data in one.",
               "nxcli project-load line3.qrp auto"},
    StepSyntax{"project-save", K::ProjectSave, "FILE",
               "Save the chip, the options and the data as a project file.",
               "nxcli chip W25x40xx load image.bin set EnEraseChk 1 project-save line3.qrp"},
    StepSyntax{"set", K::Set, "CONTROL VALUE",
               "Set a control of the window by its name, as the operator would; see CONTROLS.",
               "nxcli chip W25x40xx load image.bin set EnEraseChk 1 auto"},
    StepSyntax{"download", K::Download, "",
               "Download the data and the settings into every programmer for stand-alone work.",
               "nxcli chip W25x40xx load image.bin download"},
    StepSyntax{"auto", K::Auto, "",
               "Auto programming on every programmer: erase (with EnEraseChk), program, verify.",
               "nxcli chip W25x40xx load image.bin auto"},
    StepSyntax{"blank", K::Blank, "",
               "Blank check on every programmer; a chip that holds data ends with status 1.",
               "nxcli chip W25x40xx blank"},
    StepSyntax{"erase", K::Erase, "", "Erase the chip on every programmer.",
               "nxcli chip W25x40xx erase"},
    StepSyntax{"program", K::Program, "", "Program the buffer into the chip on every programmer.",
               "nxcli chip W25x40xx load image.bin erase program verify"},
    StepSyntax{"verify", K::Verify, "", "Compare the chip with the buffer on every programmer.",
               "nxcli chip W25x40xx load image.bin verify"},
    StepSyntax{"compare", K::Compare, "[CHANNEL]",
               "Read the chip on CHANNEL (1, the default, or 2) and compare it with the buffer, "
               "which stays as it is; prints the differing addresses with the chip's and the "
               "buffer's byte. Fails (status 1) when any byte differs.",
               "nxcli chip W25x40xx load image.bin compare 2"},
    StepSyntax{"read", K::Read, "",
               "Read the chip on channel 1 into the buffer. For serial flash its dialog asks for "
               "a size: set RadioBtnRCP 1 (the chip's) or RadioBtnRFIL 1 (the loaded file's, "
               "its choice once data are loaded).",
               "nxcli chip W25x40xx read save chip.bin"},
    StepSyntax{"id", K::Id, "", "Read the chip's identification and status bytes (channel 1).",
               "nxcli chip W25x40xx id"},
    StepSyntax{"address-write", K::AddressWrite, "ADDR TEXT",
               "Write the bytes of TEXT at ADDR (0 to 0xFFFF) of an I2C EEPROM (channel 1).",
               "nxcli chip 24xx16 address-write 0x10 AB12"},
    StepSyntax{"fixed-sn", K::FixedSerial, "ADDR TEXT",
               "Put the bytes of TEXT into the buffer at ADDR (the fixed serial-number dialog, "
               "offered with serial numbers on).",
               "nxcli chip 24xx16 load data.bin set CheckBoxSN 1 fixed-sn 0x100 AB12 auto"},
    StepSyntax{"offline-monitor", K::OfflineMonitor, "[SECONDS]",
               "Watch the programmers' stand-alone reports for SECONDS, or until Ctrl+C; any "
               "failed chip (NG) fails the step.",
               "nxcli chip W25x40xx load image.bin download offline-monitor 600"},
    StepSyntax{"firmware-upgrade", K::FirmwareUpgrade, "",
               "Upgrade every programmer from VRxNXPlus.VFR in the working directory.",
               "nxcli firmware-upgrade"},
    StepSyntax{"list-chips", K::ListChips, "",
               "Print the catalogue: caption, size in bytes, menu group.",
               "nxcli list-chips | grep W25"},
    StepSyntax{"list-ports", K::ListPorts, "",
               "Print every port searched, each with its state: the programmer found on it, no "
               "programmer, or why it cannot be opened and how to mend that. Fails (status 3) "
               "when no programmer is found, so a script can check a station.",
               "nxcli --port /dev/ttyUSB3 list-ports"},
    StepSyntax{"job-save", K::JobSave,
               "FILE [--product NAME] [--quantity N] [--expires TIME] [--note TEXT]",
               "Save the chip, the options and the data as a released job: the project with the "
               "product, the chips per lot (0: no limit), an expiry (UTC, "
               "2027-03-31T00:00:00Z), a note, and who released it when. Prints the job's "
               "identity, the SHA-256 of the file.",
               "nxcli chip W25x40xx load image.bin job-save p7.nxjob --product P7 --quantity 500"},
    StepSyntax{"job-run", K::JobRun, "FILE --lot LOT --operator NAME",
               "Open a released job, first of all steps: a job that differs from the released "
               "one in any byte, or has expired, is refused. Only download, auto, blank, "
               "verify, compare and offline-monitor may follow; each row names the job, the lot "
               "and the operator.",
               "nxcli job-run p7.nxjob --lot WO-1187 --operator li auto"},
};

// The steps a job leaves to its operator: none changes what is programmed.
bool RunsUnderAJob(StepKind kind) {
  // The list names what is allowed and the default refuses, so a new StepKind stays locked under a
  // job until it is added here.
  switch (kind) {
    case K::Download:
    case K::Auto:
    case K::Blank:
    case K::Verify:
    case K::Compare:
    case K::OfflineMonitor:
    case K::ListPorts:
      return true;
    default:
      return false;
  }
}

// Takes the words of one command line in turn.
class Words {
 public:
  // Holds a view of the caller's words and copies none, so the vector behind `args` must outlive
  // the cursor and the references that Peek and Take return.
  explicit Words(std::span<const std::string> args) : args_(args) {}
  bool Done() const { return at_ >= args_.size(); }
  // Peek and Take index without a bounds check; callers test Done() first.
  const std::string& Peek() const { return args_[at_]; }
  const std::string& Take() { return args_[at_++]; }
  // The words taken since `from` (a Position()).
  size_t Position() const { return at_; }
  // Copies the half-open range from `from` up to the cursor. With `from` at 3 and two words taken
  // since, it returns words 3 and 4; with none taken it returns an empty vector.
  std::vector<std::string> Since(size_t from) const {
    return {args_.begin() + static_cast<std::ptrdiff_t>(from),
            args_.begin() + static_cast<std::ptrdiff_t>(at_)};
  }

 private:
  std::span<const std::string> args_;
  size_t at_ = 0;
};

std::string Quoted(std::string_view s) {
  return "'" + std::string(s) + "'";
}

std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
  return out;
}

// The exact caption is tried first, so two captions that differ only in case stay distinguishable;
// after that the first catalogue entry that matches with case ignored wins. The pointer ends up in
// Step::Chip, so catalogue entries have to outlive the parsed command line.
const chips::ChipEntry* FindChip(std::string_view name) {
  if (const auto* e = chips::FindChipEntry(name)) return e;
  for (const auto& e : chips::ChipCatalogue()) {
    if (SameIgnoringCase(e.Caption, name)) return &e;
  }
  return nullptr;
}

// ParseRecords reuses this text and cuts its first six characters, the "chip: " prefix. If the
// prefix changes, the substr(6) there must change with it.
std::string UnknownChip(std::string_view name) {
  std::vector<std::string_view> captions;
  for (const auto& e : chips::ChipCatalogue()) captions.push_back(e.Caption);
  return "chip: no chip named " + Quoted(name) +
         "; the closest captions: " + Listed(Closest(name, captions, 6)) +
         " (list-chips lists all)";
}

std::string UnknownControl(std::string_view name) {
  std::vector<std::string_view> names;
  for (const auto& c : SettableControls()) names.push_back(c.Name);
  return "set: no control named " + Quoted(name) +
         "; the closest: " + Listed(Closest(name, names, 4)) + " (nxcli --help lists them)";
}

// front() needs at least one result, which holds because kSyntax has rows and one candidate is
// asked for.
std::string UnknownStep(std::string_view word) {
  std::vector<std::string_view> words;
  for (const auto& s : kSyntax) words.push_back(s.Word);
  return "unknown step " + Quoted(word) + "; did you mean " + Closest(word, words, 1).front() + "?";
}

// Tests the form YYYY-MM-DD. The length test comes first because it makes the fixed indexes valid:
// "2025-3-01" has nine characters and is refused there. The digit test in turn must precede the
// arithmetic on month and day, which are held to 1 to 12 and 1 to 31 whatever the month.
bool IsDate(std::string_view d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (d[i] < '0' || d[i] > '9') return false;
  }
  const int month = (d[5] - '0') * 10 + (d[6] - '0');
  const int day = (d[8] - '0') * 10 + (d[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Reads a whole decimal int and serves the job quantity and the compare channel as well as
// seconds. The entire text must be used up, so "10s", " 10" and "+10" give nothing, as does a
// number too large for int. A leading minus is accepted, which is why each caller checks the range
// itself.
std::optional<int> Seconds(std::string_view text) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// Checks ADDR and TEXT of the two steps that write bytes; empty when both are good.
std::string CheckBytes(const Step& step) {
  const std::string name = step.Word;
  if (step.Text.empty()) return name + ": TEXT is empty; nothing would be written";
  // The limits below count bytes of the GBK form, not characters as typed, so a character that GBK
  // stores in two bytes counts twice.
  const size_t bytes = base::ToGbk(step.Text).size();
  // The address goes through a different parser for each step: here any number text is read and
  // then held to 16 bits, while the buffer step below asks for an unsigned 32-bit field.
  if (step.Kind == K::AddressWrite) {
    const auto adr = base::ParseNumberText(step.Address);
    if (!adr) return name + ": ADDR " + Quoted(step.Address) + " is not a number";
    if (*adr < 0 || *adr > 0xFFFF) {
      return name + ": ADDR " + step.Address +
             " is outside 0 to 0xFFFF, the addresses the "
             "command carries";
    }
    if (bytes > link::kMaxAddressWriteBytes) {
      return name + ": TEXT has " + std::to_string(bytes) + " bytes; one write takes at most " +
             std::to_string(link::kMaxAddressWriteBytes);
    }
    return {};
  }
  const auto adr = base::ParseNumberField(step.Address, base::NumberField::Unsigned32);
  if (!adr) return name + ": ADDR " + Quoted(step.Address) + " is not a 32-bit number";
  // The address is widened to 64 bits before the length is added, so one near 0xFFFFFFFF cannot
  // wrap round to a small sum and pass. A sum equal to kSize is accepted: the last byte then lands
  // on the buffer's last address.
  if (static_cast<uint64_t>(*adr) + bytes > base::DataBuffer::kSize) {
    return name + ": TEXT would run past the end of the data buffer";
  }
  return {};
}

// One step from its word on; false with `error` set.
bool ParseStep(Words& w, const StepSyntax& syntax, Step& step, std::string& error) {
  // Takes the next word whatever it looks like: in `load auto` the word auto becomes the file name
  // and no auto step follows. It fails only at the end of the line; an empty word passes, so the
  // cases that can't use one test for it afterwards.
  auto need = [&](const char* what, std::string& out) {
    if (w.Done()) {
      error = std::string(syntax.Word) + ": needs " + what;
      return false;
    }
    out = w.Take();
    return true;
  };
  switch (syntax.Kind) {
    case K::Chip: {
      std::string name;
      if (!need("a chip NAME", name)) return false;
      step.Chip = FindChip(name);
      if (!step.Chip) error = UnknownChip(name);
      return step.Chip != nullptr;
    }
    case K::Load:
    case K::Save:
    case K::ProjectLoad:
    case K::ProjectSave:
      if (!need("a FILE", step.Path)) return false;
      if (step.Path.empty()) error = std::string(syntax.Word) + ": the FILE name is empty";
      // Success is read off `error`, here and for the byte-writing steps, so ParseStep has to be
      // entered with it empty. ParseCommandLine sees to that by returning as soon as an error is
      // set.
      return error.empty();
    case K::Set: {
      std::string name, value;
      if (!need("a CONTROL and a VALUE", name)) return false;
      // The name is looked up before the value is asked for, so a mistyped control is reported as
      // such even when the value is missing too.
      step.Control = FindControl(name);
      if (!step.Control) {
        error = UnknownControl(name);
        return false;
      }
      if (!need("a VALUE", value)) return false;
      std::string why;
      // Checks the form of the value against the control's table row. Whether the window offers
      // the control at that moment depends on a session, which the parser does not have;
      // WhyUnavailable answers that.
      auto v = ParseControlValue(*step.Control, value, why);
      if (!v) {
        error = "set " + std::string(step.Control->Name) + ": " + why;
        return false;
      }
      step.Value = *v;
      return true;
    }
    case K::JobSave:
    case K::JobRun: {
      if (!need("a FILE", step.Path)) return false;
      if (step.Path.empty()) {
        error = std::string(syntax.Word) + ": the FILE name is empty";
        return false;
      }
      const bool save = syntax.Kind == K::JobSave;
      JobOptions& j = step.Job;
      // The job's options end at the first word that does not start with "--", and that word is
      // the next step. Until then every "--" word belongs to the job, so a general option such as
      // --demo is refused as unknown here and has to stand before job-save or job-run, or after a
      // later step.
      while (!w.Done() && w.Peek().starts_with("--")) {
        const std::string opt = w.Take();
        // `out` points at the field that the option fills and stays null for a word this step does
        // not know. job-save and job-run accept separate sets, so --lot after job-save is an
        // error.
        std::string* out = !save                ? nullptr
                           : opt == "--product" ? &j.Product
                           : opt == "--expires" ? &j.Expires
                           : opt == "--note"    ? &j.Note
                                                : nullptr;
        if (!save) out = opt == "--lot" ? &j.Lot : opt == "--operator" ? &j.Operator : nullptr;
        std::string value;
        // The quantity is a number, so its text goes to the local `value` first; `out == &value`
        // below then marks the one option that still has to be converted.
        if (save && opt == "--quantity") out = &value;
        if (!out) {
          // substr(5) drops "FILE " from the syntax row, leaving just the options for the message.
          error = std::string(syntax.Word) + ": unknown option " + Quoted(opt) + "; it takes " +
                  std::string(syntax.Arguments.substr(5));
          return false;
        }
        // An empty word counts as missing. This lets the test for job-run further down use empty()
        // to tell whether --lot and --operator were given.
        if (w.Done() || w.Peek().empty()) {
          error = std::string(syntax.Word) + ": " + opt + " needs a value";
          return false;
        }
        *out = w.Take();
        if (out == &value) {
          // "500" gives 500 and "0" is allowed, while "-1", "5x" and a number beyond int are
          // refused.
          const auto n = Seconds(value);
          if (!n || *n < 0) {
            error = "job-save: --quantity " + Quoted(value) + " is not a count of chips";
            return false;
          }
          j.Quantity = *n;
        }
      }
      // Tested after the loop because the two options may come in either order.
      if (!save && (j.Lot.empty() || j.Operator.empty())) {
        error = "job-run: needs --lot LOT and --operator NAME";
        return false;
      }
      return true;
    }
    case K::AddressWrite:
    case K::FixedSerial:
      // The || stops at the first missing word, so `address-write 0x10` at the end of the line
      // asks for a TEXT alone. Both words must be there before CheckBytes, which weighs the
      // address and the length together.
      if (!need("an ADDR and a TEXT", step.Address) || !need("a TEXT", step.Text)) return false;
      error = CheckBytes(step);
      return error.empty();
    case K::Compare:
      // CHANNEL is optional, so a word is taken for it only when it begins with a digit; no step
      // word does. In `compare verify` the channel keeps its default and verify is left for the
      // main loop, whereas `compare 3` is taken and refused.
      if (!w.Done() && !w.Peek().empty() && w.Peek()[0] >= '0' && w.Peek()[0] <= '9') {
        const auto n = Seconds(w.Take());
        if (!n || *n < 1 || *n > 2) {
          error = "compare: CHANNEL must be 1 or 2";
          return false;
        }
        // Typed from 1, stored from 0: `compare 2` gives Channel 1, and leaving it out keeps 0,
        // the first channel.
        step.Channel = *n - 1;
      }
      return true;
    case K::OfflineMonitor:
      // The same look ahead as for compare. Without a number Seconds keeps its -1, which stands
      // for no time limit; 0 is refused rather than given a meaning.
      if (!w.Done() && !w.Peek().empty() && w.Peek()[0] >= '0' && w.Peek()[0] <= '9') {
        const auto s = Seconds(w.Take());
        if (!s || *s <= 0) {
          error = "offline-monitor: SECONDS must be a whole number from 1 on";
          return false;
        }
        step.Seconds = *s;
      }
      return true;
    default:
      return true;
  }
}

// `NAME VALUE` or `NAME=VALUE`: the value when `word` is that option; on a missing or
// empty value, nothing and the error.
std::optional<std::string> OptionValue(Words& w, const std::string& word, std::string_view name,
                                       std::string_view what, std::string& error) {
  // An empty result has two meanings: `word` is not this option, with `error` untouched, or it is
  // and its value is missing or empty, with `error` set. The caller has to look at `error` to tell
  // them apart.
  std::string value;
  if (word == name) {
    if (w.Done()) {
      error = std::string(name) + " needs a " + std::string(what);
      return std::nullopt;
    }
    value = w.Take();
  } else if (word.starts_with(std::string(name) + "=")) {
    // For `--port=/dev/ttyUSB3` this skips the name and the equals sign. A longer word such as
    // --ports fails both tests and is left to the caller's other branches.
    value = word.substr(name.size() + 1);
  } else {
    return std::nullopt;
  }
  if (value.empty()) {
    error = std::string(name) + ": the " + std::string(what) + " is empty";
    return std::nullopt;
  }
  return value;
}

bool ParseRecords(Words& w, CommandLine& cl) {
  // Filled locally and copied into the command line at the very end, so CommandLine::Records stays
  // unset when any word is refused.
  RecordsQuery q;
  // Runs to the end of the line, so general options must stand before `records`: `--json records`
  // works, but `records --json` is an unknown option. The form NAME=VALUE is not taken here
  // either, since the words are compared whole.
  while (!w.Done()) {
    const std::string opt = w.Take();
    if (opt == "--newest-first") {
      q.NewestFirst = true;
      continue;
    }
    std::string* out = opt == "--since"    ? &q.Since
                       : opt == "--chip"   ? &q.Chip
                       : opt == "--csv"    ? &q.Csv
                       : opt == "--serial" ? &q.Serial
                       : opt == "--job"    ? &q.Job
                       : opt == "--lot"    ? &q.Lot
                                           : nullptr;
    if (!out) {
      cl.Error = "records: unknown option " + Quoted(opt) +
                 "; it takes --since DATE, --chip NAME, --serial N[-M], --job ID, --lot LOT, "
                 "--csv FILE and --newest-first";
      return false;
    }
    if (w.Done() || w.Peek().empty()) {
      cl.Error = "records: " + opt + " needs a value";
      return false;
    }
    *out = w.Take();
  }
  if (!q.Since.empty() && !IsDate(q.Since)) {
    cl.Error = "records: --since " + Quoted(q.Since) + " is not a date YYYY-MM-DD";
    return false;
  }
  if (!q.Chip.empty()) {
    // A chip typed in any case is replaced by the catalogue's own spelling, so the query carries
    // the exact caption.
    const auto* chip = FindChip(q.Chip);
    if (!chip) {
      // Cuts "chip: " from the front of the message, since this one names `records --chip`
      // instead.
      cl.Error = "records --chip: " + UnknownChip(q.Chip).substr(6);
      return false;
    }
    q.Chip = std::string(chip->Caption);
  }
  cl.Records = q;
  return true;
}

bool ParseSerials(Words& w, CommandLine& cl) {
  SerialsQuery q;
  while (!w.Done()) {
    const std::string opt = w.Take();
    // Declared inside the loop, so it is empty for each option; its address also marks the one
    // value that needs converting.
    std::string minutes;
    std::string* out = opt == "--product"           ? &q.Product
                       : opt == "--csv"             ? &q.Csv
                       : opt == "--unsettled-after" ? &minutes
                                                    : nullptr;
    if (!out) {
      cl.Error = "serials: unknown option " + Quoted(opt) +
                 "; it takes --product NAME, --csv FILE and --unsettled-after MINUTES";
      return false;
    }
    if (w.Done() || w.Peek().empty()) {
      cl.Error = "serials: " + opt + " needs a value";
      return false;
    }
    *out = w.Take();
    if (out == &minutes) {
      // Six digits at most and nothing else: this keeps std::stoi within int and free of
      // exceptions. "0" and "999999" pass, while "-5" and "1000000" are refused.
      const bool digits =
          minutes.size() <= 6 && minutes.find_first_not_of("0123456789") == std::string::npos;
      if (!digits) {
        cl.Error = "serials: --unsettled-after " + Quoted(minutes) +
                   " is not a number of minutes (0 to 999999)";
        return false;
      }
      q.UnsettledMinutes = std::stoi(minutes);
    }
  }
  if (q.Product.empty()) {
    cl.Error = "serials: --product NAME is needed: the ledger is one product's";
    return false;
  }
  cl.Serials = q;
  return true;
}

}  // namespace

// The span views a constexpr array at namespace scope, so it stays valid for the whole run.
std::span<const StepSyntax> StepSyntaxes() {
  return kSyntax;
}

// Kinds not listed give false, among them ListPorts, which reports on ports even when none has a
// programmer, and FixedSerial, which changes the buffer.
bool NeedsProgrammer(StepKind kind) {
  switch (kind) {
    case K::Download:
    case K::Auto:
    case K::Blank:
    case K::Erase:
    case K::Program:
    case K::Verify:
    case K::Compare:
    case K::Read:
    case K::Id:
    case K::AddressWrite:
    case K::OfflineMonitor:
    case K::FirmwareUpgrade:
      return true;
    default:
      return false;
  }
}

int ExpectedUnits(const CommandLine& cl) {
  if (cl.Units) return *cl.Units;
  // The demo counts as two, so one --port with --demo makes 3 before the cap at kChannels. With
  // neither the result is 0, meaning that no number is expected.
  const size_t named = cl.Ports.size() + (cl.Demo ? 2 : 0);
  return static_cast<int>(std::min<size_t>(named, session::kChannels));
}

CommandLine ParseCommandLine(std::span<const std::string> args) {
  CommandLine cl;
  Words w(args);
  while (!w.Done()) {
    const std::string word = w.Take();
    // Options are tested before step words, so they may stand between steps. --help and --version
    // set a flag and let the parse go on, which means that a later mistake still fills Error.
    if (word == "--help" || word == "-h") {
      cl.Help = true;
    } else if (word == "--version") {
      cl.Version = true;
    } else if (word == "--demo") {
      cl.Demo = true;
    } else if (word == "--json") {
      cl.Json = true;
    } else if (const auto path = OptionValue(w, word, "--port", "PATH", cl.Error)) {
      cl.Ports.push_back(*path);
    } else if (const auto units = OptionValue(w, word, "--units", "N", cl.Error)) {
      // Compared as text, so "01" or "+1" is refused and std::stoi below sees just "1" or "2".
      if (*units != "1" && *units != "2") {
        cl.Error =
            "--units " + Quoted(*units) + ": nxcli drives one or two programmers, so N is 1 or 2";
        return cl;
      }
      cl.Units = std::stoi(*units);
    } else if (const auto where = OptionValue(w, word, "--records", "DB", cl.Error)) {
      cl.RecordsOption = *where;
    } else if (!cl.Error.empty()) {
      // Reached when one of the three OptionValue calls above knew its option but found no value.
      // The test must stay after them and ahead of the next branch, which would call a bare
      // `--port` unknown.
      return cl;
    } else if (word.starts_with("-")) {
      cl.Error = "unknown option " + Quoted(word) +
                 "; the options are --port PATH, --units N, --records DB, --demo, "
                 "--json, --help and --version";
      return cl;
    } else if (word == "records") {
      // Only steps are in the way: options read earlier on the line are kept and apply to the
      // query.
      if (!cl.Steps.empty()) {
        cl.Error = "records: runs alone, not among other steps";
        return cl;
      }
      ParseRecords(w, cl);
      return cl;
    } else if (word == "serials") {
      if (!cl.Steps.empty()) {
        cl.Error = "serials: runs alone, not among other steps";
        return cl;
      }
      ParseSerials(w, cl);
      return cl;
    } else {
      const StepSyntax* syntax = nullptr;
      for (const auto& s : kSyntax) {
        // Step words match exactly, case included; another spelling gets a suggestion and is not
        // run.
        if (s.Word == word) syntax = &s;
      }
      if (!syntax) {
        cl.Error = UnknownStep(word);
        return cl;
      }
      Step step;
      step.Kind = syntax->Kind;
      step.Word = word;
      // Taken after the step word itself, so Typed holds the arguments alone: for `compare 2` it
      // is just "2".
      const size_t from = w.Position();
      if (!ParseStep(w, *syntax, step, cl.Error)) return cl;
      step.Typed = w.Since(from);
      // Worked out before this step is appended, so a job-run that opens the line is not locked by
      // itself.
      const bool in_job = !cl.Steps.empty() && cl.Steps.front().Kind == K::JobRun;
      // Comes before the lock test, so a second job-run is told about its place and not that the
      // job locks it.
      if (step.Kind == K::JobRun && !cl.Steps.empty()) {
        cl.Error = "job-run: comes first of all steps";
        return cl;
      }
      if (in_job && !RunsUnderAJob(step.Kind)) {
        // Control can be dereferenced because ParseStep returns true for a set step only after it
        // has found the control.
        cl.Error = (step.Kind == K::Set ? "set " + std::string(step.Control->Name) : word) +
                   ": locked by the job; only download, auto, blank, verify, compare and "
                   "offline-monitor run under it";
        return cl;
      }
      cl.Steps.push_back(std::move(step));
    }
  }
  // Options such as --port or --records DB are not steps, so a line made of those alone ends here
  // with an error.
  if (cl.Steps.empty() && !cl.Help && !cl.Version && !cl.Records && !cl.Serials) {
    cl.Error = "no step given; nxcli --help explains the steps";
  }
  return cl;
}

}  // namespace nx::cli
