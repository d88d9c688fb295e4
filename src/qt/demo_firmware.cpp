/*
 * Makes sure a firmware image is in the working directory, running the simulator to create one if
 * needed.
 */
#include "qt/demo_firmware.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "app/startup.h"

namespace nx::qt {

bool ProvideDemoFirmware(const QString& simulator) {
  const QString path = QDir::current().filePath(base::kFirmwareFileName);
  // An image of the operator's own is never replaced.
  if (QFileInfo::exists(path)) return true;
  QProcess make;
  make.setProgram(simulator);
  make.setArguments({"make-image", "--out", path});
  make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  make.start();
  // A failed start, a crash, a nonzero exit code or 5 seconds without an end gives false.
  return make.waitForFinished(5000) && make.exitStatus() == QProcess::NormalExit &&
         make.exitCode() == 0;
}

}  // namespace nx::qt
