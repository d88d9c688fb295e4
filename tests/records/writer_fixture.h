// The core on two in-process units, its rows going through the real record writer, and
// what the writer told the log.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "app/commands.h"
#include "records/record_db.h"
#include "records/record_writer.h"
#include "rig.h"
#include "support/temp_dir.h"

namespace nxtest {

class WriterRig {
 public:
  explicit WriterRig(nx::records::WriterOptions options) {
    options.retry_ms = 100;
    writer = std::make_unique<nx::records::RecordWriter>(std::move(options));
    QObject::connect(
        writer.get(), &nx::records::RecordWriter::Message, writer.get(),
        [this](const QString& text) {
          std::lock_guard lock(mu_);
          messages_ << text;
        },
        Qt::DirectConnection);
    writer->Start();
    rig.s.Rec.Sink = writer.get();
    rig.s.Rec.Station = "st-1";
    ChooseChip(rig.s, "W25x05xx");
    LoadPattern(rig.s, 64 * 1024, 7);
    rig.s.Rec.DataSource = "image.bin";
  }
  // The writer's thread ends first: its last messages would land in a dead list.
  ~WriterRig() {
    rig.s.Rec.Sink = nullptr;
    writer.reset();
  }

  // Auto on both channels; channel 2's unit fails its sixth reply when `fail2`.
  void Auto(bool fail2) {
    rig.unit2.faults = {};
    if (fail2) rig.unit2.faults.error_at = rig.unit2.RepliesSent() + 5;
    nx::app::SpdBtnAutoPClick(rig.s);
    rig.Run();
  }
  QStringList Messages() {
    std::lock_guard lock(mu_);
    return messages_;
  }
  // Until a message containing `part` came, or `ms` passed.
  bool WaitTold(const QString& part, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (Told(part) == 0 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Told(part) > 0;
  }
  // Until exactly `rows` wait, or `ms` passed.
  bool WaitWaiting(int64_t rows, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (writer->Waiting() != rows && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return writer->Waiting() == rows;
  }
  // Messages that contain `part`.
  int Told(const QString& part) {
    int n = 0;
    for (const auto& m : Messages()) n += m.contains(part) ? 1 : 0;
    return n;
  }

  Rig rig;
  std::unique_ptr<nx::records::RecordWriter> writer;

 private:
  std::mutex mu_;
  QStringList messages_;
};

}  // namespace nxtest
