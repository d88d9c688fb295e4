/*
 * Runs the steps of the command line in order by filling in the window's fields and calling its
 * click handlers. Start opens the session and waits for the programmer search; Poll then prints
 * news and says when the current wait is over, and Advance closes that wait and runs steps until
 * one has to wait itself. The handlers' success is read from what they leave behind: message
 * boxes, log lines, gauges and session flags, compared with values noted before the call. A
 * failure is noted in the outcome, which keeps Advance from starting another step, and Close turns
 * the outcome into the exit status.
 */
#include "cli/step_runner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/claimed_serials.h"
#include "app/commands.h"
#include "app/fixed_serial.h"
#include "app/startup.h"
#include "base/file_io.h"
#include "base/text_format.h"
#include "chips/chip_change.h"
#include "chips/chip_menu.h"
#include "chips/chip_selection.h"
#include "data/data_file.h"
#include "data/project_file.h"
#include "data/save_file.h"
#include "link/channel_ops.h"
#include "link/discovery.h"
#include "link/firmware_upgrade.h"
#include "link/link_texts.h"
#include "seams/port_refusal.h"

namespace nx::cli {

namespace {

using K = StepKind;

// Channel 0 gives " C1: ". The spaces belong to the tag, since it is searched for inside log lines
// and cut off by its length.
std::string ChannelTag(int n) {
  return " C" + std::to_string(n + 1) + ": ";
}

// A log line without its "> time " head and its channel tag.
std::string LineText(const std::string& line, int n) {
  // The search starts behind the "> " head, so it finds the space after the time. "> 12:00:01 C1:
  // done" leaves " C1: done" and, with the tag cut, "done"; a line without the tag loses just the
  // leading space.
  size_t at = line.find(' ', 2);
  std::string text = at == std::string::npos ? line : line.substr(at);
  const std::string tag = ChannelTag(n);
  if (text.starts_with(tag)) return text.substr(tag.size());
  return text.empty() ? text : text.substr(1);
}

// Why a file named on the command line could not be read, when the system says.
std::string Unreadable(const std::string& path) {
  std::string error;
  const int fd = base::OpenForReading(path, error);
  // The file is opened only as a test and closed again; an empty result means that it can be read.
  // A leading path and the two characters after it are cut, as the callers put the path in front:
  // "a.hex: No such file" becomes "No such file".
  if (fd < 0) return error.starts_with(path) ? error.substr(path.size() + 2) : error;
  close(fd);
  return {};
}

std::string Listed(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out;
}

// Why a port would not open, and how to mend it where that is known.
std::string Refusal(const seams::PortRefusal& r) {
  // Kinds with a known remedy get their own text. With no group to join, only the port's mode can
  // be told, and Other falls through to the system's own words.
  switch (r.Kind) {
    case seams::RefusalKind::NoPermission:
      if (r.Group.empty()) {
        return "no permission (the port's mode is " + seams::ModeText(r.Mode) + ")";
      }
      if (r.InGroupAlready) {
        return "no permission: you are in group " + r.Group +
               ", but this login began before you joined it; log in again";
      }
      return "no permission: the port belongs to group " + r.Group + "; run 'sudo usermod -aG " +
             r.Group + " $USER', then log in again";
    case seams::RefusalKind::Busy: {
      std::vector<std::string> names;
      for (const auto& h : r.Holders) {
        names.push_back(h.Name + " (pid " + std::to_string(h.Pid) + ")");
      }
      return "busy: another program holds it" + (names.empty() ? "" : ": " + Listed(names));
    }
    case seams::RefusalKind::Gone:
      return "gone: the port is no longer there (" + r.SystemText + ")";
    case seams::RefusalKind::Other:
      break;
  }
  return r.SystemText;
}

// A failed verify's cause, one line a script can split at its spaces and '='.
std::string DiagnosisLine(int n, const base::VerifyDiagnosis& d) {
  // Ranges are joined by commas without spaces, as in 0x00000100+16,0x00000200+4, so that
  // splitting the line at spaces keeps them in one field. An empty list prints "-", so the key
  // still has a value.
  std::string ranges;
  for (const auto& r : d.First) {
    ranges += (ranges.empty() ? "" : ",") + base::Format("0x%08x+%u", r.Address, r.Length);
  }
  return base::Format(
      "verify-diagnosis channel=%d cause=%s differing=%llu bits-cleared=%llu bits-set=%llu "
      "blocks-erased=%u protection=0x%02x first=%s\n",
      n + 1, base::CauseKeyword(d.Cause), static_cast<unsigned long long>(d.Differing),
      static_cast<unsigned long long>(d.BitsCleared), static_cast<unsigned long long>(d.BitsSet),
      d.BlocksErased, d.Protection, ranges.empty() ? "-" : ranges.c_str());
}

std::vector<std::string> Paths(const std::vector<seams::CandidatePort>& ports) {
  std::vector<std::string> paths;
  for (const auto& p : ports) paths.push_back(p.Path);
  return paths;
}

}  // namespace

StepRunner::StepRunner(session::Session& s, ConsoleUi& ui, Printer& out, std::vector<Step> steps,
                       std::function<int64_t()> now_ms)
    : s_(s), ui_(ui), out_(out), steps_(std::move(steps)), now_ms_(std::move(now_ms)) {}

void StepRunner::Start() {
  app::FormShow(s_);
  out_.Log(s_.Log);
  // The core's search gives each port its result, an answer or none, in bounded time.
  wait_ = Wait::Search;
}

// True means the current wait is over and Advance is due. Poll changes neither the wait nor the
// step, and after the end of the run it still prints but returns false.
bool StepRunner::Poll() {
  out_.Log(s_.Log);
  out_.Progress(s_, now_ms_());
  ReportProgress();
  return !finished_ && WaitOver();
}

void StepRunner::ReportProgress() {
  if (!events_ || wait_ != Wait::Operation) return;
  const int64_t now = now_ms_();
  for (int n = 0; n < session::kChannels; ++n) {
    // Only channels that this step started are told; another busy channel is no part of it.
    if (!started_[n]) continue;
    if (!ChannelOccupied(s_, n)) {
      meter_.Forget(n);
      continue;
    }
    events_->Progress(n, meter_.Read(s_, n, now), now);
  }
}

bool StepRunner::WaitOver() const {
  const int64_t now_ms = now_ms_();
  switch (wait_) {
    // With nothing being waited for, no wait can end.
    case Wait::None:
      return false;
    case Wait::Search:
      for (int n = 0; n < session::kChannels; ++n) {
        // A channel may be between two ports of the search and not occupied, so both conditions
        // must be clear on each channel.
        if (ChannelOccupied(s_, n) || link::Searching(s_, n)) return false;
      }
      return true;
    case Wait::Operation:
      for (int n = 0; n < session::kChannels; ++n) {
        if (ChannelOccupied(s_, n)) return false;
      }
      return true;
    case Wait::Monitor:
      return monitor_until_signal_ ? false : now_ms >= deadline_ms_;
  }
  return false;
}

void StepRunner::Advance() {
  if (finished_) return;
  // The wait is cleared first and its end handled after, because the steps below set the next
  // wait. An End method that fails marks the outcome, so the loop then runs no step and the run
  // finishes.
  const Wait ended = wait_;
  wait_ = Wait::None;
  if (ended == Wait::Search) EndSearch();
  if (ended == Wait::Operation) EndOperation();
  if (ended == Wait::Monitor) EndMonitor();
  out_.EndProgress();
  while (!outcome_.Failed() && next_ < steps_.size()) {
    // True means that the step started something to wait for, so control goes back to the event
    // loop. next_ has already moved on, which is why RunStep reports next_ - 1 as the step's
    // index.
    if (RunStep(steps_[next_++])) return;
  }
  finished_ = true;
}

void StepRunner::EndWith(const std::string& reason, Failure kind) {
  // The log goes out first, so the lines that explain a failure stand above its reason.
  out_.Log(s_.Log);
  out_.Reason(reason);
  outcome_.Note(kind);
}

Failure StepRunner::FailureOf(int n) const {
  // A firmware upgrade keeps no row and touches no chip.
  if (current_ && current_->Kind == K::FirmwareUpgrade) return Failure::Station;
  return ChannelFailure(s_.Rec.Ch[n].Code);
}

void StepRunner::Fail(const std::string& reason, Failure kind) {
  EndWith(reason, kind);
  // The status is read after EndWith noted the failure, so the event carries the status that
  // includes it.
  if (events_) events_->Failed(reason, outcome_.Status());
}

// Like Fail it stops the run, but it is told as a refusal of a given kind and counts as a station
// failure.
void StepRunner::Refuse(RunRefusal kind, const std::string& reason) {
  EndWith(reason, Failure::Station);
  if (events_) events_->Refused(kind, reason);
}

void StepRunner::EndSearch() {
  // Told even if no step needs a programmer, so this comes before the early return below.
  for (int n = 0; n < session::kChannels && events_; ++n) {
    if (s_.Ch[n].Connected) events_->Programmer(s_, n);
  }
  const bool needed = std::any_of(steps_.begin(), steps_.end(),
                                  [](const Step& st) { return NeedsProgrammer(st.Kind); });
  // A run of purely local steps, such as listing chips or saving files, goes on without any
  // programmer.
  if (!needed) return;
  const auto& ports = s_.Ctl.ComboBoxCOM.Items;
  const auto& unopened = s_.UnopenedPorts;
  for (const auto& p : unopened) out_.Reason("cannot open " + p.Path + ": " + Refusal(*p.Refusal));
  int found = 0;
  std::vector<std::string> missing;
  for (int n = 0; n < session::kChannels; ++n) {
    if (s_.Ch[n].Connected) {
      ++found;
    } else if (n < static_cast<int>(ports.size())) {
      // Channels beyond the end of the port list have no port to name and are left out.
      missing.push_back(ports[n]);
      // A port that is not open gets no such line, since nothing can answer on it.
      if (s_.Ports[n]->IsOpen()) {
        out_.Reason("channel " + std::to_string(n + 1) + " (" + ports[n] +
                    "): no programmer answered the search");
      }
    }
  }
  for (const auto& p : unopened) missing.push_back(p.Path);
  // With 2 expected and 1 found the run is refused here; with none found the more general message
  // below is used.
  if (found > 0 && found < expected_units_) {
    // A short line programs part of the chips and would still end well: refused before any.
    std::string reason = "expected " + std::to_string(expected_units_) + " programmers, found " +
                         std::to_string(found);
    reason += missing.empty() ? "; no other port to search" : "; none on " + Listed(missing);
    Refuse(RunRefusal::MissingUnit, reason);
    return;
  }
  if (found > 0) return;
  std::string reason = "no programmer found";
  if (ports.empty() && unopened.empty()) {
    reason += "; no serial port to search (USB serial ports, --port PATH, --demo)";
  }
  if (!ports.empty()) reason += "; searched " + Listed(ports);
  if (!unopened.empty()) reason += "; could not open " + Listed(Paths(unopened));
  Refuse(RunRefusal::MissingUnit, reason);
}

bool StepRunner::RunStep(const Step& step) {
  current_ = &step;
  // Drops answers prepared for an earlier step, so that a dialog of this step cannot pick them up.
  ui_.ForgetAnswers();
  // The marks for this step: ChannelReason searches the log from here, and error boxes count
  // against the step only above this number.
  step_first_line_ = s_.Log.Lines().size();
  step_error_boxes_ = ui_.ErrorBoxes();
  if (events_) events_->StepStarted(next_ - 1, step.Word, step.Typed);
  if (NeedsProgrammer(step.Kind)) return StartOperation(step);
  // The result is not needed here, because a local step that fails has noted it in the outcome
  // that Advance checks.
  RunLocal(step);
  out_.Log(s_.Log);
  return false;
}

bool StepRunner::RunLocal(const Step& step) {
  // The click handlers give no result here, so success is judged by how these counts change during
  // the call.
  const int infos = ui_.InfoBoxes();
  const int asked = ui_.FilesAsked();
  auto boxes = [&] { return ui_.InfoBoxes() - infos + ui_.ErrorBoxes() - step_error_boxes_; };
  auto errors = [&] { return ui_.ErrorBoxes() - step_error_boxes_; };
  auto file_taken = [&] { return ui_.FilesAsked() > asked; };
  const std::string head = step.Word + " " + step.Path + ": ";

  switch (step.Kind) {
    case K::Chip:
      // The answer must be in place before the click, because the handler asks for it while it
      // runs. The file steps below follow the same order.
      ui_.AnswerChip(step.Chip);
      chips::DevButtonClick(s_, {});
      // ChipSelected alone could still be true from an earlier step, so the chosen entry is
      // compared as well.
      if (!s_.ChipSelected || chips::ChosenEntry(s_.Chip) != step.Chip) {
        Fail("chip " + std::string(step.Chip->Caption) + ": the chip was not taken",
             Failure::Station);
        return false;
      }
      return true;
    case K::Load: {
      ui_.AnswerFile(step.Path);
      data::FileOpenBtnClick(s_);
      // Any box counts as a failure here, information boxes too. DataLoaded by itself proves
      // little, as it may stem from an earlier load.
      if (file_taken() && boxes() == 0 && s_.DataLoaded) {
        app::FollowClaimedCounter(s_);
        return true;
      }
      // If the file cannot be opened, the system's reason is told; if it can, the fault is in the
      // content and the message box has explained it.
      const std::string why = Unreadable(step.Path);
      Fail(head + (why.empty() ? "the file could not be loaded (see the message above)" : why),
           Failure::Station);
      return false;
    }
    case K::Save:
      ui_.AnswerFile(step.Path);
      // The name says the form, as for a load.
      if (data::UpperExtension(step.Path) == ".HEX") {
        data::SaveHexFile1Click(s_);
      } else {
        data::FileSaveBtnClick(s_);
      }
      // The handler did not get as far as asking for a name, so there was nothing to write. This
      // is tested before the error boxes to give the more exact reason.
      if (!file_taken()) {
        Fail(head + "nothing to save: no data loaded or read", Failure::Station);
        return false;
      }
      if (errors() > 0) {
        Fail(head + "the file could not be written (see the message above)", Failure::Station);
        return false;
      }
      return true;
    case K::ProjectLoad: {
      ui_.AnswerFile(step.Path);
      data::LoadFromQuorixProjectClick(s_);
      if (file_taken() && errors() == 0 && s_.ChipSelected && s_.DataLoaded) {
        // Remembers a claim that the loaded counter has fallen back to or below. It is not refused
        // yet, because a later set SNEdit may correct the counter before a step uses it.
        counter_back_ = app::CounterAtOrBelowClaimed(s_);
        return true;
      }
      const std::string why = Unreadable(step.Path);
      Fail(head + (why.empty() ? "not a whole project file (see the log above)" : why),
           Failure::Station);
      return false;
    }
    case K::JobSave:
    case K::JobRun: {
      std::string id, error;
      if (!jobs_) {
        Fail(head + "job files cannot be read or written here", Failure::Station);
        return false;
      }
      if (step.Kind == K::JobSave) {
        if (!jobs_->Save(s_, step, id, error)) {
          Fail(head + error, Failure::Station);
          return false;
        }
        out_.Out("job saved: " + step.Path + ", identity " + id + "\n");
        return true;
      }
      if (!jobs_->Open(s_, step, error)) {
        // A job that does not open is told as a refusal of kind Job, while one that cannot be
        // saved is an ordinary failure.
        Refuse(RunRefusal::Job, error);
        return false;
      }
      counter_back_ = app::CounterAtOrBelowClaimed(s_);
      out_.Out("job " + s_.Rec.JobId + ", lot " + step.Job.Lot + ", operator " + step.Job.Operator +
               "\n");
      return true;
    }
    case K::ProjectSave:
      ui_.AnswerFile(step.Path);
      data::SaveToQuorixProjectClick(s_);
      if (file_taken() && errors() == 0) return true;
      Fail(head + "the file could not be written (see the message above)", Failure::Station);
      return false;
    case K::Set: {
      // Asked first, so that the command line cannot set a control the window would not offer at
      // this point. That is a fault of the command line; a value refused afterwards counts as a
      // station failure.
      const std::string why = WhyUnavailable(s_, *step.Control);
      if (!why.empty()) {
        Fail("set " + std::string(step.Control->Name) + ": " + why, Failure::CommandLine);
        return false;
      }
      ApplyControl(s_, ui_.Answers(), *step.Control, step.Value);
      if (errors() > 0) {
        Fail("set " + std::string(step.Control->Name) + ": refused (see the message above)",
             Failure::Station);
        return false;
      }
      // The number was given on purpose, so the claim remembered from the load no longer holds the
      // run back.
      if (step.Control->Name == "SNEdit") counter_back_.reset();
      return true;
    }
    case K::FixedSerial: {
      const auto& button = s_.Ctl.BitBtnFixSN;
      // The button's state stands for the rule, so the step is open exactly when the window offers
      // it.
      if (!button.Visible || !button.Enabled) {
        Fail("fixed-sn: the window offers it only with serial numbers on (set CheckBoxSN 1)",
             Failure::CommandLine);
        return false;
      }
      s_.Ctl.ConfigSNForm.AddrEditSN.Text = step.Address;
      s_.Ctl.ConfigSNForm.EditDataSN.Text = step.Text;
      app::BitBtnFixSNClick(s_);
      if (boxes() == 0) return true;
      Fail("fixed-sn: the text was not put into the buffer (see the message above)",
           Failure::Station);
      return false;
    }
    case K::ListChips:
      ListChips();
      return true;
    case K::ListPorts:
      ListPorts();
      return true;
    default:
      return false;
  }
}

std::string StepRunner::WhyNotOffered(const Step& step) const {
  const auto& c = s_.Ctl;
  // Visibility depends on the session's state at this moment, so the order of steps matters: the
  // chip has to be chosen first. An empty result means that the step is offered.
  if (step.Kind == K::AddressWrite && !c.AddressWrite1.Visible) {
    return "the window offers it for I2C EEPROM chips only; choose such a chip first";
  }
  if (step.Kind == K::Id && !c.ReadChipIDandStatus1.Visible) {
    return "the window offers it for serial flash chips only";
  }
  return {};
}

bool StepRunner::StartOperation(const Step& step) {
  if (const std::string why = WhyNotOffered(step); !why.empty()) {
    Fail(step.Word + ": " + why, Failure::CommandLine);
    return false;
  }
  // Only these steps are held back by a counter that fell behind; a read, erase or verify still
  // runs after such a load.
  const bool numbers = step.Kind == K::Auto || step.Kind == K::Program || step.Kind == K::Download;
  if (counter_back_ && numbers && app::ClaimsOn(s_)) {
    const auto& h = *counter_back_;
    // The text names the claim and the lowest number that will do: a claim on 0x00000010 asks for
    // 0x00000011 or higher.
    Refuse(RunRefusal::Claims,
           step.Word + ": the project set SNEdit to " + s_.Ctl.SNEdit.Text +
               ", at or below serial number " + base::Format("0x%.8x", h.Number) +
               " already claimed for product '" + app::ProductName(s_) + "' (station " + h.Station +
               ", channel " + std::to_string(h.Channel) + ", " + h.TimeUtc +
               " UTC); give the next number after the load with set SNEdit " +
               base::Format("0x%.8x", h.Number + 1) + " or higher");
    return false;
  }
  // Clears what the previous operation left, so that its channels, rates and raw read are not
  // taken for this one's.
  started_ = {};
  for (int n = 0; n < session::kChannels; ++n) meter_.Forget(n);
  raw_read_ = false;
  const int boxes_before = ui_.InfoBoxes() + ui_.ErrorBoxes();
  switch (step.Kind) {
    case K::Download:
      app::SpdBtnDownLoadClick(s_);
      break;
    case K::Auto:
      app::SpdBtnAutoPClick(s_);
      break;
    case K::Blank:
      app::BlankCheck1Click(s_);
      break;
    case K::Erase:
      app::SpdBtnEraseClick(s_);
      break;
    case K::Program:
      app::SpdBtnProgClick(s_);
      break;
    case K::Verify:
      app::SpdBtnVerifyClick(s_);
      break;
    case K::Read:
      app::SpeedButtonRDClick(s_);
      break;
    case K::Compare:
      // Noted before the click; EndCompare sees from a changed value that this compare reported an
      // end.
      compare_ended_ = s_.Cmp.Ended;
      app::CompareChip1Click(s_, step.Channel);
      break;
    case K::Id:
      app::ReadChipIDandStatus1Click(s_);
      break;
    case K::AddressWrite:
      s_.Ctl.SetAdrForm.EditAdr.Text = step.Address;
      s_.Ctl.SetAdrForm.EditData.Text = step.Text;
      app::AddressWrite1Click(s_);
      break;
    case K::FirmwareUpgrade:
      link::DoFirmwareUpgrade1Click(s_);
      break;
    case K::OfflineMonitor:
      // NgTotal runs on over the session, so the monitor's own failures are the difference from
      // this value.
      ng_before_ = s_.NgTotal;
      app::DoOffLineMonitor1Click(s_);
      out_.Log(s_.Log);
      // Negative seconds mean until a signal, and the deadline is then not looked at. Otherwise 30
      // seconds put it 30000 ms ahead; widening to 64 bits before the multiplication avoids an
      // overflow.
      monitor_until_signal_ = step.Seconds < 0;
      deadline_ms_ = now_ms_() + int64_t{std::max(step.Seconds, 0)} * 1000;
      wait_ = Wait::Monitor;
      // Returns before the check for busy channels, because the monitor's wait ends by time or
      // signal and not by a channel.
      return true;
    default:
      return false;
  }
  out_.Log(s_.Log);
  bool any = false;
  for (int n = 0; n < session::kChannels; ++n) {
    // Records which channels took up the operation. EndOperation judges only these, and if there
    // are none the handler has turned the step down.
    started_[n] = ChannelOccupied(s_, n);
    any = any || started_[n];
  }
  // Noted right after the start, while the channel's current command still shows which kind of
  // read it is.
  raw_read_ = step.Kind == K::Read && s_.Ch[0].CurCmd == session::kCmdBulkRead;
  if (!any) {
    const bool told = ui_.InfoBoxes() + ui_.ErrorBoxes() > boxes_before;
    Fail(step.Word + ": not started on any programmer" +
             (told ? " (see the message above)" : " (see the log above)"),
         Failure::Station);
    return false;
  }
  wait_ = Wait::Operation;
  // Draws the bars at once, without waiting for the redraw interval.
  out_.Progress(s_, now_ms_(), true);
  return true;
}

std::string StepRunner::ChannelReason(int n) const {
  const auto& lines = s_.Log.Lines();
  const std::string tag = ChannelTag(n);
  const std::string failed = tag + link::text::kOpFailed;
  std::string last;
  // Starts at this step's first line, so a failure of an earlier step is not quoted. If the
  // channel has no failure line, its last line in the step serves as the reason, and with no line
  // at all the general failure text does.
  for (size_t i = step_first_line_; i < lines.size(); ++i) {
    if (lines[i].find(failed) != std::string::npos) {
      // A device's result code is told right after the failure; a time-out right before.
      if (i + 1 < lines.size() && lines[i + 1].find(tag) != std::string::npos) {
        return LineText(lines[i + 1], n);
      }
      if (i > step_first_line_) return LineText(lines[i - 1], n);
    } else if (lines[i].find(tag) != std::string::npos) {
      last = LineText(lines[i], n);
    }
  }
  return last.empty() ? std::string(link::text::kOpFailed) : last;
}

void StepRunner::EndOperation() {
  const Step& step = *current_;
  if (step.Kind == K::Compare) {
    EndCompare();
    return;
  }
  bool told = false;
  // Goes through all started channels even after a failure, so that each failing one gets its own
  // reason.
  for (int n = 0; n < session::kChannels; ++n) {
    if (!started_[n]) continue;
    // Printed before the channel's failure, so a script finds the cause ahead of the reason.
    if (const auto& d = s_.Ch[n].Last.Diagnosis) out_.Out(DiagnosisLine(n, *d));
    const auto& gauge = link::GaugeOf(s_, n);
    // Orange means that the chip is not blank. It is a finding about the chip, so the log is not
    // searched for a reason.
    if (gauge.Orange) {
      Fail(step.Word + ": channel " + std::to_string(n + 1) + ": the chip is not blank",
           Failure::Chip);
      told = true;
      continue;
    }
    const bool red = gauge.Red;
    // Applies to channel 1 only, the one with the raw stream: 4096 bytes received of 8192 asked
    // for fail the step even if the bar is not red.
    const bool short_read = n == 0 && raw_read_ && s_.RawCount < s_.ReadLen;
    if (!red && !short_read) continue;
    // A raw read cut short lost its stream, whatever the row says.
    Fail(step.Word + ": channel " + std::to_string(n + 1) + " failed: " + ChannelReason(n),
         red && !short_read ? FailureOf(n) : Failure::Station);
    told = true;
  }
  // Catches an error box that no channel's bar accounts for; without it the step would pass as
  // good.
  if (!told && ui_.ErrorBoxes() > step_error_boxes_) {
    Fail(step.Word + ": failed (see the message above)", Failure::Station);
  }
}

void StepRunner::EndCompare() {
  out_.Log(s_.Log);  // the summary line comes before the addresses
  const auto& cmp = s_.Cmp;
  const std::string channel = "channel " + std::to_string(current_->Channel + 1);
  // Ended by nothing that told its outcome is no outcome either.
  if (cmp.Ended == compare_ended_ || cmp.Outcome == session::CompareOutcome::Failed) {
    Fail("compare: " + channel + " failed: " + ChannelReason(current_->Channel),
         cmp.Ended == compare_ended_ ? Failure::Station : FailureOf(current_->Channel));
    return;
  }
  if (cmp.Outcome == session::CompareOutcome::Same) return;
  for (const auto& d : cmp.First) {
    out_.Out(base::Format("0x%08x chip 0x%02x buffer 0x%02x\n", d.Address, d.Chip, d.Buffer));
  }
  // First may hold fewer entries than were counted: 40 differences with 16 listed print "... 24
  // more".
  if (cmp.Differing > cmp.First.size()) {
    out_.Out(base::Format("... %llu more\n",
                          static_cast<unsigned long long>(cmp.Differing - cmp.First.size())));
  }
  Fail(base::Format("compare: %s: the chip differs from the buffer in %llu bytes", channel.c_str(),
                    static_cast<unsigned long long>(cmp.Differing)),
       Failure::Chip);
}

void StepRunner::EndMonitor() {
  const int32_t ng = s_.NgTotal - ng_before_;
  if (ng > 0) {
    Fail("offline-monitor: " + std::to_string(ng) + " chip" + (ng == 1 ? "" : "s") + " failed (NG)",
         Failure::Chip);
  }
  // Skips the remaining steps after a signal, so that Advance finishes the run in the usual way.
  if (stop_after_monitor_) next_ = steps_.size();
}

void StepRunner::HangUp(int n) {
  const auto& ports = s_.Ctl.ComboBoxCOM.Items;
  // Notes the failure but leaves the wait as it is; the next Advance finds the outcome failed and
  // starts no further step. The port is named only if the list has one for this channel.
  Fail("channel " + std::to_string(n + 1) + ": the programmer hung up" +
           (n < static_cast<int>(ports.size()) ? " (" + ports[n] + ")" : std::string()),
       Failure::Station);
}

void StepRunner::Interrupt(int signo) {
  if (finished_) return;
  if (wait_ == Wait::Monitor && monitor_until_signal_) {
    // Ctrl+C is how an open-ended monitor is ended: the run ends as usual, no step more.
    monitor_until_signal_ = false;
    deadline_ms_ = 0;
    stop_after_monitor_ = true;
    return;
  }
  // Any other wait is cut off here: Poll and Advance do nothing more with the steps, and Close
  // passes the signal on into the exit status.
  signal_ = signo;
  s_.ExitSignal = signo;
  finished_ = true;
}

int StepRunner::Close() {
  out_.EndProgress();
  // Counted before FormClose, so that only a box raised while closing adds a failure at this
  // point.
  const int errors = ui_.ErrorBoxes();
  app::FormClose(s_);
  out_.Log(s_.Log);
  // The log file could not be written.
  if (ui_.ErrorBoxes() > errors) outcome_.Note(Failure::Station);
  return outcome_.Status(signal_);
}

void StepRunner::ListChips() {
  PrintChipList(out_);
}

void StepRunner::ListPorts() {
  const auto& ports = s_.Ctl.ComboBoxCOM.Items;
  std::string text;
  bool any_found = false;
  for (size_t i = 0; i < ports.size(); ++i) {
    text += ports[i] + "\t";
    // The position in the port list is the channel number, so ports past the last channel are
    // listed without a state.
    if (i >= static_cast<size_t>(session::kChannels)) {
      text += "not used (two channels)\n";
      continue;
    }
    const int n = static_cast<int>(i);
    text += "channel " + std::to_string(n + 1) + "\t";
    if (!s_.Ch[n].Connected) {
      text += "no programmer\n";
      continue;
    }
    // The identification as the channel's log line showed it.
    const std::string found = ChannelTag(n) + link::text::kUnitFound;
    std::string ident = "programmer";
    // Runs through the whole log without stopping, so the latest identification wins if a channel
    // was found more than once. A closing "!" is dropped.
    for (const auto& line : s_.Log.Lines()) {
      const size_t at = line.find(found);
      if (at == std::string::npos) continue;
      ident = line.substr(at + found.size());
      if (ident.ends_with("!")) ident.pop_back();
    }
    text += ident + "\n";
    any_found = true;
  }
  for (const auto& p : s_.UnopenedPorts) {
    text += p.Path + "\tcannot open: " + Refusal(*p.Refusal) + "\n";
  }
  if (text.empty()) text = "no serial port to search\n";
  // The table is printed before the failure below, so it is complete even when no programmer was
  // found.
  out_.Out(text);
  // A station is checked from a script by the status alone.
  if (!any_found) Fail("list-ports: no programmer found", Failure::Station);
}

// One line per catalogue entry: name, size and menu group, with tabs between. It reads only the
// catalogue, so it needs no session.
void PrintChipList(Printer& out) {
  std::string text;
  for (const auto& e : chips::ChipCatalogue()) {
    text += std::string(e.Caption) + "\t" + std::to_string(e.ChipSize) + "\t" +
            std::string(chips::MenuGroupCaption(e.Group)) + "\n";
  }
  out.Out(text);
}

}  // namespace nx::cli
