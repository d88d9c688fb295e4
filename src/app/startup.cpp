/*
 * Prepares the session when the main window appears and winds it down when the window closes.
 * FormShow sets the working directory, resets the session, loads the firmware image and then looks
 * for devices. On the way out, ExitQuestion and FormClose both rely on CutOff to name the work an
 * exit would interrupt, and FormClose finishes by writing the log file.
 */
#include "app/startup.h"

#include <filesystem>
#include <system_error>

#include "app/log_files.h"
#include "base/text.h"
#include "base/text_format.h"
#include "data/firmware.h"
#include "link/discovery.h"
#include "session/log_lines.h"
#include "session/panels.h"

namespace nx::app {

namespace {

// Each channel that works on an open port, as "编程器1正在自动编程", joined by `separator`.
std::string CutOff(const session::Session& s, const char* separator) {
  // Stays empty when no channel qualifies, which both callers take as "nothing is interrupted". A
  // working channel whose port is closed is left out.
  std::string work;
  for (int n = 0; n < session::kChannels; ++n) {
    if (!session::ChannelWorking(s, n) || !s.Ports[n]->IsOpen()) continue;
    if (!work.empty()) work += separator;
    work += base::Format(NX_TR("app", "编程器%d正在%s"), n + 1, session::WorkOf(s, n));
  }
  return work;
}

void ClosePorts(session::Session& s) {
  for (auto* port : s.Ports) {
    if (port->IsOpen()) port->Close();
  }
}

}  // namespace

void FormShow(session::Session& s) {
  namespace fs = std::filesystem;
  // Comes first because the Log directory and the firmware file are looked up under it, and
  // WriteLogFile uses it again at exit.
  s.WorkDir = s.platform.CurrentDir();

  s.Ctl.TabChipSet.TabVisible = false;
  s.Ctl.TabSheetFlash.TabVisible = false;
  s.Ctl.TabSheetRdData.TabVisible = false;
  s.Ctl.ViewPageIndex = 0;

  std::error_code ec;
  fs::path work(s.WorkDir);
  // A failure is not reported here: LogDirectory tries again at exit and returns the reason.
  if (!fs::is_directory(work / "Log", ec)) fs::create_directory(work / "Log", ec);

  session::ResetSession(s);

  if (fs::exists(work / base::kFirmwareFileName, ec)) {
    data::LoadFirmwareImage(s, (work / base::kFirmwareFileName).string());
  } else {
    // A missing image doesn't stop the start; the session goes on marked as having no firmware.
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
  // Ports closed here are skipped when FormClose closes ports again, since ClosePorts checks
  // IsOpen.
  if (!ExitQuestion(s)) ClosePorts(s);
  s.ui.CloseMainWindow();
}

std::optional<std::string> ExitQuestion(const session::Session& s) {
  if (s.ExitSignal != 0) return std::nullopt;
  const std::string work = CutOff(s, "\n");
  if (work.empty()) return std::nullopt;
  return work + "\n" +
         NX_TR("app", "现在退出将中断这些操作，芯片会处于未完成的状态。确定要退出吗？");
}

void FormClose(session::Session& s) {
  if (s.ExitSignal != 0) {
    // Must run before ClosePorts: CutOff counts only channels with an open port and would find
    // none afterwards.
    const std::string work = CutOff(s, "，");
    std::string line = base::Format(NX_TR("app", "收到系统信号 %d，程序退出。"), s.ExitSignal);
    if (!work.empty()) line += base::Format(NX_TR("app", "被中断的操作：%s。"), work.c_str());
    session::AddInfoLine(s, line,
                         work.empty() ? session::LineKind::Info : session::LineKind::Warning);
  }
  // The log file comes last so that it includes the signal line added above.
  ClosePorts(s);
  WriteLogFile(s);
}

void About1Click(session::Session& s) {
  s.ui.ShowModal(seams::Dialog::About);
}

}  // namespace nx::app
