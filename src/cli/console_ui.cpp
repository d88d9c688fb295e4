/*
 * Answers the core's boxes and dialogs from values stored beforehand, printing the session's
 * pending log lines ahead of a message or question. A chip or file request with no stored answer
 * counts as cancelled, and so does a modal dialog before SetSession has run.
 */
#include "cli/console_ui.h"

#include "app/dialogs.h"
#include "app/fixed_serial.h"
#include "chips/chip_change.h"

namespace nx::cli {

void ConsoleUi::InfoBox(std::string_view text) {
  ++info_boxes_;
  // The lines logged before the box come first, as the window shows them.
  if (s_) out_.Log(s_->Log);
  out_.Box(false, text);
}

void ConsoleUi::ErrorBox(std::string_view text) {
  ++error_boxes_;
  if (s_) out_.Log(s_->Log);
  out_.Box(true, text);
}

bool ConsoleUi::ShowModal(seams::Dialog which) {
  if (!s_) return false;
  auto& s = *s_;
  switch (which) {
    case seams::Dialog::ChipSelect: {
      const chips::ChipEntry* entry = chip_;
      // Cleared before use, so one answer serves one dialog; a second chip dialog in the same step
      // returns false.
      chip_ = nullptr;
      if (!entry) return false;
      chips::ChooseChip(s, *entry);
      return true;
    }
    case seams::Dialog::ReadSize:
      app::RdSetFormShow(s);
      // Unlike the chip and the file, this answer is not used up, and ForgetAnswers leaves it in
      // place for later reads.
      if (answers_.ReadFileSize) {
        app::RdSetChoose(s, *answers_.ReadFileSize);
        if (*answers_.ReadFileSize && !s.Ctl.RdSetForm.RadioBtnRFIL.Checked) {
          out_.Reason(
              "read: the read-size dialog offers the loaded file's size only after a load; "
              "the chip's size is read");
        }
      }
      app::RdSetBitBtn1Click(s);
      return true;
    case seams::Dialog::AddressWrite:
      return app::SetAdrBitBtn1Click(s);
    case seams::Dialog::ConfigSN:
      return app::ConfigSNBitBtnOKClick(s);
    default:
      return false;
  }
}

bool ConsoleUi::Ask(std::string_view text) {
  if (s_) out_.Log(s_->Log);
  out_.Out(std::string(text) + "\n");
  return true;
}

std::optional<std::string> ConsoleUi::File() {
  ++files_asked_;
  auto path = std::move(file_);
  // A moved-from optional still holds a value, so without the reset a second request would get a
  // leftover string instead of no file.
  file_.reset();
  return path;
}

std::optional<std::string> ConsoleUi::OpenFile(const seams::FileFilter&) {
  return File();
}

std::optional<std::string> ConsoleUi::SaveFile(const seams::FileFilter&) {
  return File();
}

}  // namespace nx::cli
