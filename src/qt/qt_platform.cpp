/*
 * Answers the core's questions to the operating system through Qt. CandidatePorts does the most:
 * it gathers USB and named ports, lets ChannelOrder sort them, then tries each one and notes why
 * it would not open.
 */
#include "qt/qt_platform.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>
#include <QTime>
#include <optional>

#include "qt/port_facts.h"

namespace nx::qt {

namespace {

// Opens and closes the port as a channel would; when it will not open, why.
std::optional<seams::PortRefusal> TryOpen(const QString& path) {
  QSerialPort port(path);
  if (port.open(QIODevice::ReadWrite)) {
    port.close();
    return std::nullopt;
  }
  return seams::JudgeRefusal(GatherPortFacts(path.toStdString(),
                                             port.error() == QSerialPort::PermissionError,
                                             port.errorString().toStdString()));
}

}  // namespace

std::vector<seams::CandidatePort> QtPlatform::CandidatePorts() {
  std::vector<FoundPort> found;
  // Programmers are USB virtual serial ports; on-board UARTs are never searched.
  for (const auto& info :
       usb_ports_ ? QSerialPortInfo::availablePorts() : QList<QSerialPortInfo>()) {
    // A port without a USB vendor number gets in only when named on the command line.
    if (info.hasVendorIdentifier()) {
      found.push_back(
          {info.systemLocation().toStdString(), info.serialNumber().toStdString(), false});
    }
  }
  for (const auto& p : extra_ports_) found.push_back({p, {}, true});
  std::vector<seams::CandidatePort> ports = ChannelOrder(found, ByIdNames(by_id_dir_));
  // Tried after sorting, one at a time. A port that will not open stays in the list with its
  // reason, so it keeps its place in the order.
  for (auto& port : ports) port.Refusal = TryOpen(QString::fromStdString(port.Path));
  return ports;
}

std::string QtPlatform::CurrentDir() {
  return QDir::currentPath().toStdString();
}

std::string QtPlatform::ShortDate() {
  return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

std::string QtPlatform::LongTime() {
  // Always 24-hour with leading zeros, as 09:05:03, unlike ShortDate, which follows the system's
  // locale.
  return QTime::currentTime().toString("HH:mm:ss").toStdString();
}

std::string QtPlatform::IsoDate() {
  return QDate::currentDate().toString(Qt::ISODate).toStdString();
}

void QtPlatform::RandomBytes(std::span<uint8_t> out) {
  auto* gen = QRandomGenerator::global();
  // The bound is exclusive, so values run from 0 to 255.
  for (auto& b : out) b = static_cast<uint8_t>(gen->bounded(256));
}

void QtPlatform::Sleep50ms() {
  // Blocks the calling thread; its event loop handles nothing meanwhile.
  QThread::msleep(50);
}

}  // namespace nx::qt
