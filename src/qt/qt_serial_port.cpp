#include "qt/qt_serial_port.h"

#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

namespace nx::qt {

QtSerialPort::QtSerialPort(QObject* parent) : QObject(parent) {
  connect(&port_, &QSerialPort::readyRead, this, &QtSerialPort::ReadAll);
  connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::Error);
}

bool QtSerialPort::Open(std::string_view name, std::string& error) {
  Close();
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
  port_.setDataTerminalReady(false);
  port_.setRequestToSend(false);
  port_.clearError();
  return true;
}

void QtSerialPort::Close() {
  Release();
  if (port_.isOpen()) port_.close();
}

int QtSerialPort::Write(std::span<const uint8_t> bytes) {
  if (!port_.isOpen()) return 0;
  // This class is the port's only writer. Handing the rest to QSerialPort's writer as well
  // let that writer act on a readiness seen before a write here filled the line: it met
  // EAGAIN, took it for a write error and stopped, and the queued bytes never left.
  const char* data = reinterpret_cast<const char*>(bytes.data());
  size_t size = bytes.size();
  // Nothing waiting: what the line takes goes now, without a copy.
  if (queue_.isEmpty()) {
    ssize_t n;
    do {
      n = ::write(port_.handle(), data, size);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      size = 0;  // the line is gone; the read side reports the hang-up
    }
    if (size == 0) return 1;
  }
  queue_.append(data, static_cast<qsizetype>(size));
  Drain();
  return 1;
}

void QtSerialPort::Drain() {
  while (queue_sent_ < queue_.size()) {
    const ssize_t n = ::write(port_.handle(), queue_.constData() + queue_sent_,
                              static_cast<size_t>(queue_.size() - queue_sent_));
    if (n > 0) {
      queue_sent_ += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      // The line is gone; the read side reports the hang-up.
      queue_.clear();
      queue_sent_ = 0;
    }
    break;
  }
  if (queue_sent_ == queue_.size()) {
    queue_.clear();
    queue_sent_ = 0;
  } else if (queue_sent_ >= kChunk * 32) {
    queue_.remove(0, queue_sent_);
    queue_sent_ = 0;
  }
  if (!writable_ && !queue_.isEmpty()) {
    writable_ = new QSocketNotifier(port_.handle(), QSocketNotifier::Write, this);
    connect(writable_, &QSocketNotifier::activated, this, &QtSerialPort::Drain);
  }
  if (writable_) writable_->setEnabled(!queue_.isEmpty());
}

void QtSerialPort::Release() {
  // Before the descriptor closes under it.
  delete writable_;
  writable_ = nullptr;
  queue_.clear();
  queue_sent_ = 0;
}

void QtSerialPort::ReadAll() {
  while (port_.isOpen() && port_.bytesAvailable() > 0) {
    char chunk[kChunk];
    qint64 n = port_.read(chunk, kChunk);
    if (n <= 0) break;
    if (on_data_) on_data_({reinterpret_cast<const uint8_t*>(chunk), static_cast<size_t>(n)});
  }
}

void QtSerialPort::Error(QSerialPort::SerialPortError e) {
  if (e != QSerialPort::ReadError && e != QSerialPort::ResourceError) return;
  if (!port_.isOpen()) return;
  // A closed far end makes QSerialPort repeat the read error endlessly: close
  // at once and report once, outside the error signal.
  Release();
  port_.close();
  QTimer::singleShot(0, this, [this] {
    if (on_hangup_) on_hangup_();
  });
}

}  // namespace nx::qt
