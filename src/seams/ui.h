// Effects the core cannot own: message boxes, dialogs, clipboard, refresh of the window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nx::seams {

// The modal windows that the behaviour opens and waits for.
enum class Dialog {
  About,
  ChipSelect,
  ConfigSN,
  LogConfig,
  DataView,
  ReadSize,
  AddressWrite,
};

struct FileFilter {
  std::string Filter;      // "Description(*.a)|*.a|..." as the dialogs list it
  std::string DefaultExt;  // without the dot; empty for none
  std::string Title;
  int FilterIndex = 1;  // the entry chosen at first, counted from 1
};

class Ui {
 public:
  virtual ~Ui() = default;
  // Both return at once: a box opened from a receive event or a timer tick never
  // runs a nested event loop.
  virtual void InfoBox(std::string_view text) = 0;
  virtual void ErrorBox(std::string_view text) = 0;
  // The operation of channel n (0 or 1) failed with `message`: a window may gather the
  // failures not yet confirmed into one box that names their channels.
  virtual void ChannelErrorBox(int n, std::string_view message) {
    static_cast<void>(n);
    ErrorBox(message);
  }
  // Operator commands that wait for a dialog do so before they touch a channel.
  virtual bool ShowModal(Dialog which) = 0;
  // A question answered with Yes (true) or No, asked as ShowModal's dialogs are.
  virtual bool Ask(std::string_view text) = 0;
  virtual std::optional<std::string> OpenFile(const FileFilter& filter) = 0;
  virtual std::optional<std::string> SaveFile(const FileFilter& filter) = 0;
  virtual void SetClipboard(std::string_view text) = 0;
  virtual void BusyCursor(bool on) = 0;
  virtual void CloseMainWindow() = 0;
  // The shell refreshes its widgets from the controls and the log.
  virtual void Changed() = 0;
};

}  // namespace nx::seams
