/*
 * Carries one channel's bytes between QSerialPort and the callbacks set by the owner. Signals
 * connected in the constructor lead to ReadAll for incoming data and to Error for failures;
 * closing the port is what stops both from going on.
 */
#include "qt/qt_serial_port.h"

#include <QTimer>

namespace nx::qt {

QtSerialPort::QtSerialPort(QObject* parent) : QObject(parent) {
  connect(&port_, &QSerialPort::readyRead, this, &QtSerialPort::ReadAll);
  connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::Error);
}

bool QtSerialPort::Open(std::string_view name, std::string& error) {
  if (port_.isOpen()) port_.close();
  port_.setPortName(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
  port_.setBaudRate(2000000);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::TwoStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!port_.open(QIODevice::ReadWrite)) {
    error = port_.errorString().toStdString();
    port_.clearError();
    return false;
  }
  // The control lines can be set only on an open port, so this follows open and cannot join the
  // settings above.
  port_.setDataTerminalReady(false);
  port_.setRequestToSend(false);
  port_.clearError();
  return true;
}

void QtSerialPort::Close() {
  if (port_.isOpen()) port_.close();
}

int QtSerialPort::Write(std::span<const uint8_t> bytes) {
  if (!port_.isOpen()) return 0;
  qint64 n =
      port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  // The result is 1 only when QSerialPort accepted the whole block, which does not mean that it
  // has been sent.
  return n == static_cast<qint64>(bytes.size()) ? 1 : 0;
}

void QtSerialPort::ReadAll() {
  // The port is tested on each pass because the data callback may close it.
  while (port_.isOpen() && port_.bytesAvailable() > 0) {
    char chunk[kChunk];
    qint64 n = port_.read(chunk, kChunk);
    if (n <= 0) break;
    if (on_data_) on_data_({reinterpret_cast<const uint8_t*>(chunk), static_cast<size_t>(n)});
  }
}

void QtSerialPort::Error(QSerialPort::SerialPortError e) {
  if (e != QSerialPort::ReadError && e != QSerialPort::ResourceError) return;
  // After the first hang-up the port is closed, so further errors end here and are not reported
  // again.
  if (!port_.isOpen()) return;
  // A closed far end makes QSerialPort repeat the read error endlessly: close
  // at once and report once, outside the error signal.
  port_.close();
  QTimer::singleShot(0, this, [this] {
    if (on_hangup_) on_hangup_();
  });
}

}  // namespace nx::qt
