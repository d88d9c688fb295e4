// Loading a data file into the buffer: the dialog, the loader chosen by extension, the
// file range and the reset of the chip range.
#pragma once

#include <cstdint>
#include <string>

#include "session/session.h"

namespace nx::data {

// SpdBtnOpen and "&Load Data File".
void FileOpenBtnClick(session::Session& s);
// The same load of a file already named (a recent file): false when it was not loaded.
bool OpenDataFile(session::Session& s, const std::string& path);

// Bytes of a file at or above the chip's size, which the chip range leaves out.
struct LeftOut {
  uint64_t Bytes = 0;
  uint32_t From = 0;  // the lowest address among them
};

// Resets the file range and runs the loader the extension selects. False when the file
// could not be opened or read, holds no data or none for the chip, a line of it could not
// be read, or it ends without the end record its format requires: the message is shown and
// the load ends there.
bool LoadDataFile(session::Session& s, const std::string& path, LeftOut* left_out = nullptr);

void ResetChipRange(session::Session& s);

// Stores the file at address 0, at most end + 1 bytes; `end` becomes the last address
// stored when the file is shorter. False, after its message, when the file cannot be read
// or is empty.
bool LoadBinFile(session::Session& s, const std::string& path, uint32_t& end,
                 LeftOut* left_out = nullptr);

// ".HEX" for "dir/name.hex": from the last dot of the name, upper case; empty for none.
std::string UpperExtension(const std::string& path);

}  // namespace nx::data
