// Saving the chip range of the buffer as a plain binary image or as Intel HEX.
#pragma once

#include <cstdint>
#include <string>

#include "base/data_buffer.h"
#include "session/session.h"

namespace nx::data {

// SpdBtnSave and "&Save Buffer To File".
void FileSaveBtnClick(session::Session& s);
// "Save Buffer As Intel HEX": the same range and messages, in the form the HEX loader reads.
void SaveHexFile1Click(session::Session& s);

// Writes buf[0 .. last] to `path`, whole or not at all (an existing file is replaced only
// by a complete one). A last that wraps below 0 writes an empty file. False with `error`
// set when the file cannot be written or `last` lies beyond the buffer (nothing written).
bool WriteBinFile(const base::DataBuffer& buf, const std::string& path, uint32_t last,
                  std::string& error);

// The same range as Intel HEX: 16-byte data records, an extended linear address record
// wherever the upper 16 bits of the address change, and the end record.
bool WriteHexFile(const base::DataBuffer& buf, const std::string& path, uint32_t last,
                  std::string& error);

}  // namespace nx::data
