// The chip the operator chose, as the programmer is told about it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace nx::session {

struct ChipDescriptor {
  // The chosen entry's place in the chip catalogue (src/chips); none before a choice, and
  // for a chip a project names that the catalogue does not.
  std::optional<size_t> CatalogueIndex;
  uint8_t ChipFamily = 0;
  uint8_t ChipCode = 0;
  uint32_t ChipSize = 0;
  uint32_t ChipFullSize = 0;
  uint32_t ChipSizeKB = 0;
  std::string ChipName;
  uint32_t PageSize = 0;
  uint16_t EraseTime = 0;
  uint8_t ChipOptions = 0;
  uint8_t IdByte1 = 0;
  uint8_t IdByte2 = 0;
  uint8_t I2cAddrMode = 0;
  uint8_t DevAddress = 0;
  std::array<uint8_t, 8> ChipParams{};
  bool LowVoltChip = false;
  bool PageEraseChip = false;
  bool NoProtectOptions = false;
  bool LargeFlash = false;
  uint8_t ProtectByte = 0;
  uint8_t SpareByte = 0;
};

}  // namespace nx::session
