/*
 * Carries the session from the first showing of the main window to its close: FormShow sets the
 * working folder, prepares the session from it and hands over to link's discovery, while both
 * closing handlers release the ports.
 */
#include "app/startup.h"

#include <filesystem>
#include <system_error>

#include "app/log_files.h"
#include "base/text.h"
#include "data/firmware.h"
#include "link/discovery.h"
#include "session/log_lines.h"

namespace nx::app {

namespace {

// Skips ports that are not open, so FormClose can repeat this after SpdBtnExitClick. Entries of
// Ports must not be null.
void ClosePorts(session::Session& s) {
  for (auto* port : s.Ports) {
    if (port->IsOpen()) port->Close();
  }
}

}  // namespace

void FormShow(session::Session& s) {
  namespace fs = std::filesystem;
  // Comes first because the Log folder and the firmware path below are built on it.
  s.WorkDir = s.platform.CurrentDir();

  s.Ctl.TabChipSet.TabVisible = false;
  s.Ctl.TabSheetFlash.TabVisible = false;
  s.Ctl.TabSheetRdData.TabVisible = false;
  s.Ctl.ViewPageIndex = 0;

  // With an error code these calls report failure without throwing; it is not examined, so
  // start-up goes on without a Log folder.
  std::error_code ec;
  fs::path work(s.WorkDir);
  if (!fs::is_directory(work / "Log", ec)) fs::create_directory(work / "Log", ec);

  session::ResetSession(s);

  if (fs::exists(work / base::kFirmwareFileName, ec)) {
    data::LoadFirmwareImage(s, (work / base::kFirmwareFileName).string());
  } else {
    // A missing image does not end start-up: the operator is told and discovery still runs.
    s.FirmwareLoaded = 0;
    session::AddInfoLine(s, "File of \"VRxNXPlus.VFR\" not Found!", session::LineKind::Warning);
    s.ui.InfoBox(NX_TR("app", "文件\"VRxNXPlus.VFR\"没有找到，请确认！"));
  }

  session::AddInfoLine(s, "Hello VarnixNX-Plus User! ----- " + s.platform.ShortDate());
  session::AddInfoLine(s, "3.3V Interface is selected!");

  link::BitBtnFreshClick(s);
  link::BitBtnFindCOMClick(s);
  s.ui.Changed();
}

void SpdBtnExitClick(session::Session& s) {
  ClosePorts(s);
  s.ui.CloseMainWindow();
}

void FormClose(session::Session& s) {
  ClosePorts(s);
  WriteLogFile(s);
}

void About1Click(session::Session& s) {
  s.ui.ShowModal(seams::Dialog::About);
}

}  // namespace nx::app
