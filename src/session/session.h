// The one record of the run: options, flags and counters, the chip descriptor,
// the data buffer, both channels, the information log and the window controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "seams/platform.h"
#include "seams/serial_port.h"
#include "seams/ui.h"
#include "session/channel_state.h"
#include "session/chip_comparison.h"
#include "session/chip_controls.h"
#include "session/chip_descriptor.h"
#include "session/data_state.h"
#include "session/dialog_controls.h"
#include "session/firmware_state.h"
#include "session/info_log.h"
#include "session/main_controls.h"
#include "session/operation_flags.h"
#include "session/record_state.h"
#include "session/view_controls.h"

namespace nx::session {

struct Controls : MainControls, session::ChipControls, session::ViewControls, DialogControls {};

inline constexpr int kChannels = 2;

struct Session {
  Session(seams::Ui& u, seams::Platform& p, seams::SerialPort& comm1, seams::SerialPort& comm2)
      : ui(u), platform(p), Ports{&comm1, &comm2} {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Options, flags and counters of the run. The switches the programmer is sent (AutoDetect,
  // CountLimitOn, SnOn, FlashClass) take their wire values where the packets are written.
  bool ChipSelected = false;
  bool DataLoaded = false;
  bool FirmwareLoaded = false;  // the image read at start-up passed its checks
  bool BulkDownload = false;    // a large flash: its download runs in bulk blocks
  bool BurstHalf = false;       // bulk blocks of half the size
  uint8_t OpFlags = 0;          // bits: operation_flags.h
  uint8_t StepFlags = 0;        // bits: operation_flags.h
  bool FlashClass = false;      // a serial-flash chip (family below I2C)
  bool AutoDetect = false;
  uint8_t ClockCode = 0;
  uint8_t PowerOnTime = 0;
  uint16_t InsertTime = 0;
  uint16_t RemoveTime = 0;
  uint8_t EepromProtect = 0;
  bool CountLimitOn = false;
  int32_t CountLimit = 0;
  bool SnOn = false;
  uint8_t SnLength = 0;
  uint16_t SnIncrement = 0;
  uint32_t SnValue = 0;
  int32_t SnAddress = 0;
  uint16_t AdrWriteAddress = 0;
  uint16_t AdrWriteLength = 0;
  std::vector<uint8_t> AdrWriteData;
  uint32_t ReadLen = 0;
  std::string WorkDir;
  int32_t OkTotal = 0;
  int32_t NgTotal = 0;
  std::array<int32_t, kChannels> ChannelOk{};
  std::array<int32_t, kChannels> ChannelNg{};
  // Only carried through project files.
  int32_t SpareWord = 0;
  uint8_t SpareByte2 = 0;
  uint8_t SpareByte3 = 0;
  uint8_t SpareByte4 = 0;  // sent in every configuration prefix

  session::ChipDescriptor Chip;
  session::DataState Data;
  session::FirmwareState Fw;

  std::array<session::ChannelState, kChannels> Ch;
  // Channel 1's raw-read mode.
  bool RawRead = false;
  uint32_t RawCount = 0;
  // The raw read's pause counter: its own, so that it never lowers the count that
  // supervises an operation of channel 1.
  int32_t RawTimeOut = 0;
  // Raw bytes stored while another event was handled; their progress is taken when it ends.
  bool RawDeferred = false;
  // A chip compared with the buffer: its read goes here instead of into the buffer.
  ChipComparison Cmp;
  // Device discovery.
  int ConnectedCount = 0;
  std::string RememberedPort;
  // The USB serial number (or by-id name) of each port ComboBoxCOM was last filled with.
  std::vector<std::string> PortSerials;
  // The candidates the last listing could not open, with the reasons.
  std::vector<seams::CandidatePort> UnopenedPorts;
  // Receive events and timer ticks being handled: one never runs inside another.
  int EventDepth = 0;
  // The signal (SIGTERM, SIGINT, SIGHUP) that closes the main window; 0 while the
  // operator ends the run. Exit steps show no message box when it is set.
  int ExitSignal = 0;

  InfoLog Log;
  Controls Ctl;
  // The production record: its sink and the operations being recorded.
  RecordState Rec;

  seams::Ui& ui;
  seams::Platform& platform;
  std::array<seams::SerialPort*, kChannels> Ports;
};

// Sets the session to its start values; runs once, when the main window is first shown.
void ResetSession(Session& s);

// Nothing may be programmed from the buffer any more, and nothing shown names a file as
// loaded: the path box and the sum panels are cleared.
void DropLoadedData(Session& s);

// The channel's chip holds a serial number of its own, handed out for the data the buffer
// still holds.
bool HoldsOwnSerial(const Session& s, int n);

}  // namespace nx::session
