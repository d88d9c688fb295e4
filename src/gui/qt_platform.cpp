/*
 * Answers requests for ports, folder, date, time, random bytes and a pause through Qt.
 */
#include "gui/qt_platform.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QRandomGenerator>
#include <QSerialPortInfo>
#include <QThread>
#include <QTime>

namespace nx::gui {

std::vector<std::string> QtPlatform::CandidatePorts() {
  std::vector<std::string> ports;
  for (const auto& info : QSerialPortInfo::availablePorts()) {
    // Programmers are USB virtual serial ports; on-board UARTs are never searched.
    if (info.hasVendorIdentifier()) ports.push_back(info.systemLocation().toStdString());
  }
  // Extra ports skip the vendor test above and come after the ports found by it.
  ports.insert(ports.end(), extra_ports_.begin(), extra_ports_.end());
  return ports;
}

std::string QtPlatform::CurrentDir() { return QDir::currentPath().toStdString(); }

std::string QtPlatform::ShortDate() {
  return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

std::string QtPlatform::LongTime() {
  // Fixed 24-hour form with leading zeros, such as 09:05:03, whereas ShortDate follows the system
  // locale.
  return QTime::currentTime().toString("HH:mm:ss").toStdString();
}

void QtPlatform::RandomBytes(std::span<uint8_t> out) {
  auto* gen = QRandomGenerator::global();
  // bounded(256) excludes its limit, so values run from 0 to 255 and fit the byte.
  for (auto& b : out) b = static_cast<uint8_t>(gen->bounded(256));
}

void QtPlatform::Sleep50ms() { QThread::msleep(50); }

}  // namespace nx::gui
