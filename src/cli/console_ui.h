// The core's Ui seam on a console: message boxes become lines on standard error, and the
// dialogs that commands open take their answers from the steps, never from a prompt.
#pragma once

#include <optional>
#include <string>

#include "chips/chip_catalogue.h"
#include "cli/controls.h"
#include "cli/printer.h"
#include "seams/ui.h"

namespace nx::session {
struct Session;
}

namespace nx::cli {

class ConsoleUi : public seams::Ui {
 public:
  explicit ConsoleUi(Printer& out) : out_(out) {}
  void SetSession(session::Session& s) { s_ = &s; }

  // What the next dialogs answer.
  void AnswerChip(const chips::ChipEntry* entry) { chip_ = entry; }
  void AnswerFile(std::string path) { file_ = std::move(path); }
  // A step's chip or file answers only that step's dialogs.
  void ForgetAnswers() {
    chip_ = nullptr;
    file_.reset();
  }
  DialogAnswers& Answers() { return answers_; }

  // Counts of what the core showed, so a step can tell how it ended.
  int InfoBoxes() const { return info_boxes_; }
  int ErrorBoxes() const { return error_boxes_; }
  int FilesAsked() const { return files_asked_; }

  void InfoBox(std::string_view text) override;
  void ErrorBox(std::string_view text) override;
  bool ShowModal(seams::Dialog which) override;
  // The step that asked is the operator's answer: yes, with the question on the log's side.
  bool Ask(std::string_view text) override;
  std::optional<std::string> OpenFile(const seams::FileFilter& filter) override;
  std::optional<std::string> SaveFile(const seams::FileFilter& filter) override;
  void SetClipboard(std::string_view) override {}
  void BusyCursor(bool) override {}
  void CloseMainWindow() override {}
  void Changed() override {}

 private:
  std::optional<std::string> File();

  Printer& out_;
  session::Session* s_ = nullptr;
  const chips::ChipEntry* chip_ = nullptr;
  std::optional<std::string> file_;
  DialogAnswers answers_;
  int info_boxes_ = 0;
  int error_boxes_ = 0;
  int files_asked_ = 0;
};

}  // namespace nx::cli
