// A channel's serial port: QSerialPort with the programmer's line settings.
// Reads arrive on the UI thread as chunks of at most 2048 bytes; the first read
// or resource error is the hang-up, reported once, with the port already closed.
// Writes are queued to QSerialPort's writer, in order.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <functional>
#include <span>

#include "seams/serial_port.h"

namespace nx::qt {

class QtSerialPort : public QObject, public seams::SerialPort {
  Q_OBJECT
 public:
  static constexpr int kChunk = 2048;

  explicit QtSerialPort(QObject* parent = nullptr);

  void OnData(std::function<void(std::span<const uint8_t>)> f) { on_data_ = std::move(f); }
  void OnHangup(std::function<void()> f) { on_hangup_ = std::move(f); }

  bool Open(std::string_view name, std::string& error) override;
  bool IsOpen() const override { return port_.isOpen(); }
  void Close() override;
  int Write(std::span<const uint8_t> bytes) override;

 private:
  void ReadAll();
  void Error(QSerialPort::SerialPortError e);

  QSerialPort port_;
  std::function<void(std::span<const uint8_t>)> on_data_;
  std::function<void()> on_hangup_;
};

}  // namespace nx::qt
