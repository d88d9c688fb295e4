/*
 * Holds a fixed table of 187 chips, with the parameters and the menu place of each, and finds rows
 * by caption, address or index. Flash and Eeprom build the rows at compile time from two kinds of
 * columns, each leaving the other kind's columns empty. Results point into this one constant
 * table, so a pointer stays valid for the whole run and also identifies its row. A caption leads
 * through FindChipEntry to a pointer, CatalogueIndexOf turns that into an index, and
 * CatalogueEntryAt turns the index back. Adding or removing a row means changing the asserted
 * count as well.
 */
#include "chips/chip_catalogue.h"

#include <array>

namespace nx::chips {

namespace {

using Opt8 = std::optional<uint8_t>;
using Opt16 = std::optional<uint16_t>;
using enum MenuGroup;

// Not the same as 0, which is a real value here: "93xx46" has code 0 while "1M Bits(1MBit)" has no
// code, and the temperature-sensor rows have mode 0 while the 25xx rows have no mode. Code that
// reads these fields must therefore test for a value first. It converts to both Opt8 and Opt16, so
// one name serves columns of either width.
constexpr auto kNo = std::nullopt;  // the entry does not name the value
// Sizes are in bytes although many captions count bits: "1M Bits(1MBit)" is 128 * kKB = 131072
// bytes, which is 1048576 bits. A new row taken from a figure in megabits has to be divided by 8
// first.
constexpr uint32_t kKB = 1024;
// The largest rows hold 128 * kMB = 134217728 bytes. The products are computed in 32 bits without
// a sign, so 4096 * kMB would wrap to 0; a chip of that size needs a wider type here and in the
// size parameters of both row builders.
constexpr uint32_t kMB = 1024 * kKB;
// Belongs to the row and not to the gap between two rows, so moving a row takes its separator
// along. It is the last parameter, so a row that wants it must spell out options and marks, as in
// "0, 0, kSepAbove". Passed straight after the second identification byte, it would convert to 1
// and become the options value without a compile error.
constexpr bool kSepAbove = true;  // a menu separator stands above the entry

// Rows with an erase time and identification bytes (the SPI-flash tables).
constexpr ChipEntry Flash(std::string_view caption, MenuGroup group, uint8_t family, Opt8 code,
                          uint32_t size, Opt16 erase, Opt8 id1, Opt8 id2, uint8_t options = 0,
                          uint8_t marks = 0, bool sep_above = false) {
  // The braces fill ChipEntry by position, so this order must follow the order of its members; the
  // two kNo stand where Eeprom puts page and mode. The identification bytes have the same type, so
  // swapping them in a row compiles unnoticed. The erase time has 16 bits and the table goes up to
  // 10000; a number above 65535 would wrap on its way into the optional, 70000 becoming 4464. A
  // row that sets only marks still needs the 0 for options before it.
  return {caption, group, family, code, size, erase, id1, id2, kNo, kNo, options, marks, sep_above};
}

// Rows with a page size and an addressing scheme (the EEPROM tables).
constexpr ChipEntry Eeprom(std::string_view caption, MenuGroup group, uint8_t family, Opt8 code,
                           uint32_t size, Opt16 page, Opt8 mode, uint8_t options = 0,
                           uint8_t marks = 0, bool sep_above = false) {
  // The three kNo fill the erase time and both identification bytes, so page and mode land in the
  // same members that Flash leaves empty. Page needs 16 bits, because "24xx102x" already has 256,
  // one more than 8 bits can hold, while mode stays in 8. Either may be absent as well: the 25xx
  // rows give a page but no mode, and the 93xx rows give neither. Options follow directly after
  // mode, as the 0x08 of "93xx56B" shows.
  return {caption, group, family, code, size, kNo, kNo, kNo, page, mode, options, marks, sep_above};
}

// clang-format off
constexpr std::array kCatalogue{
    Flash("AT25DF011",  kAdesto, 1, 0, 128 * kKB, 200,  0x1F, 0x42),
    Flash("AT25DC011",  kAdesto, 1, 0, 128 * kKB, 200,  0x1F, 0x42),
    Flash("AT25DF021A", kAdesto, 1, 0, 256 * kKB, 500,  0x1F, 0x42),
    Flash("AT25DF041B", kAdesto, 1, 0, 512 * kKB, 600,  0x1F, 0x42),
    Flash("AT25DF081A", kAdesto, 1, 0, 1 * kMB,   600,  0x1F, 0x42),
    Flash("AT25DF256",  kAdesto, 1, 0, 32 * kMB,  3000, 0x1F, 0x42),
    Flash("AT25DF321A", kAdesto, 1, 0, 4 * kMB,   1500, 0x1F, 0x42),
    Flash("AT25DF512C", kAdesto, 1, 0, 64 * kMB,  3000, 0x1F, 0x42),
    Flash("AT25DF641A", kAdesto, 1, 0, 8 * kMB,   2000, 0x1F, 0x42),
    Flash("AT25DL081",  kAdesto, 1, 0, 1 * kMB,   300,  0x1F, 0x42),
    Flash("AT25DL161",  kAdesto, 1, 0, 2 * kMB,   600,  0x1F, 0x42),
    Flash("AT25DN011",  kAdesto, 1, 0, 128 * kKB, 200,  0x1F, 0x42),
    Flash("AT25DN256",  kAdesto, 1, 0, 32 * kMB,  3000, 0x1F, 0x42),
    Flash("AT25DN512",  kAdesto, 1, 0, 64 * kMB,  4000, 0x1F, 0x42),

    Flash("SST25VF020x", kSstMicrochip, 16, 0,   256 * kKB, 30,  0xBF, 0x25),
    Flash("SST25VF040x", kSstMicrochip, 16, 1,   512 * kKB, 60,  0xBF, 0x25),
    Flash("SST25VF080x", kSstMicrochip, 16, 2,   1 * kMB,   100, 0xBF, 0x25),
    Flash("SST25VF016x", kSstMicrochip, 16, 3,   2 * kMB,   200, 0xBF, 0x25),
    Flash("SST25VF032x", kSstMicrochip, 16, 4,   4 * kMB,   250, 0xBF, 0x25),
    Flash("SST25VF064x", kSstMicrochip, 16, 5,   8 * kMB,   300, 0xBF, 0x25),
    Flash("SST26VF020x", kSstMicrochip, 0,  kNo, 256 * kKB, 100, 0xBF, 0x25, 0x03, 0, kSepAbove),
    Flash("SST26VF040x", kSstMicrochip, 0,  kNo, 512 * kKB, 100, 0xBF, 0x25, 0x03),
    Flash("SST26VF080x", kSstMicrochip, 0,  kNo, 1 * kMB,   100, 0xBF, 0x4B, 0x03),
    Flash("SST26VF016x", kSstMicrochip, 0,  kNo, 2 * kMB,   100, 0xBF, 0x26, 0x03),
    Flash("SST26VF032x", kSstMicrochip, 0,  kNo, 4 * kMB,   100, 0xBF, 0x26, 0x03),
    Flash("SST26VF064x", kSstMicrochip, 0,  kNo, 8 * kMB,   100, 0xBF, 0x26, 0x03),

    Flash("KH25U0439F", kKh25u, 0, 3, 512 * kKB, 4500, kNo, kNo),
    Flash("KH25U0839F", kKh25u, 0, 3, 1 * kMB,   4500, kNo, kNo),
    Flash("KH25U1639F", kKh25u, 0, 3, 2 * kMB,   4500, kNo, kNo),
    Flash("KH25U3239F", kKh25u, 0, 3, 4 * kMB,   4500, kNo, kNo),
    Flash("KH25U6439F", kKh25u, 0, 3, 8 * kMB,   4500, kNo, kNo),

    Flash("W25x05xx",  kWinbond, 7, 0, 64 * kKB,  100,  kNo, kNo),
    Flash("W25x10xx",  kWinbond, 7, 1, 128 * kKB, 200,  kNo, kNo),
    Flash("W25x20xx",  kWinbond, 7, 2, 256 * kKB, 200,  kNo, kNo),
    Flash("W25x40xx",  kWinbond, 7, 3, 512 * kKB, 400,  kNo, kNo),
    Flash("W25x80xx",  kWinbond, 7, 4, 1 * kMB,   400,  kNo, kNo),
    Flash("W25x16xx",  kWinbond, 7, 5, 2 * kMB,   500,  kNo, kNo),
    Flash("W25x32xx",  kWinbond, 7, 6, 4 * kMB,   1000, kNo, kNo),
    Flash("W25x64xx",  kWinbond, 7, 7, 8 * kMB,   1500, kNo, kNo),
    Flash("W25x128xx", kWinbond, 7, 7, 16 * kMB,  3000, kNo, kNo),
    Flash("W25x256xx", kWinbond, 7, 7, 32 * kMB,  5000, kNo, kNo, 0x10),

    Flash("GD25D10C",      kGigaDevice, 3, 0,   128 * kKB, 40,    0xC8, 0x40),
    Flash("GD25LD10C",     kGigaDevice, 3, 0,   128 * kKB, 40,    0xC8, 0x40, 0, kLowVolt),
    Flash("GD25D10E",      kGigaDevice, 3, 0,   128 * kKB, 40,    0xC8, 0x40),
    Flash("GD25LD10E",     kGigaDevice, 3, 0,   128 * kKB, 40,    0xC8, 0x40, 0, kLowVolt),
    Flash("GD25Q512x",     kGigaDevice, 3, 0,   64 * kKB,  400,   0xC8, 0x40),
    Flash("GD25Q10xx",     kGigaDevice, 3, 1,   128 * kKB, 400,   0xC8, 0x40, 0, kPageErase),
    Flash("GD25LQ10C",     kGigaDevice, 3, 1,   128 * kKB, 400,   0xC8, 0x40),
    Flash("GD25Q20x",      kGigaDevice, 3, 2,   256 * kKB, 400,   0xC8, 0x40),
    Flash("GD25xQ40x",     kGigaDevice, 3, 3,   512 * kKB, 400,   0xC8, 0x40),
    Flash("GD25xQ80x",     kGigaDevice, 3, 4,   1 * kMB,   400,   0xC8, 0x40),
    Flash("GD25xQ16x",     kGigaDevice, 3, 5,   2 * kMB,   400,   0xC8, 0x40),
    Flash("GD25xQ32x",     kGigaDevice, 3, 6,   4 * kMB,   600,   0xC8, 0x40),
    Flash("GD25xQ64x",     kGigaDevice, 3, 7,   8 * kMB,   1500,  0xC8, 0x40),
    Flash("GD25xQ128x",    kGigaDevice, 3, 8,   16 * kMB,  3000,  0xC8, 0x40),
    Flash("GD25LH80CUIGR", kGigaDevice, 3, 4,   1 * kMB,   300,   0xC8, 0x60, 0, kLowVolt),
    Flash("GD25Q256D",     kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10, 0, kSepAbove),
    Flash("GD25LQ256D",    kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10, kLowVolt),
    Flash("GD25Q256E",     kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10),
    Flash("GD25LQ256E",    kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10, kLowVolt),
    Flash("GD25B256D",     kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10),
    Flash("GD25LB256D",    kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10, kLowVolt),
    Flash("GD25LB256ME",   kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10, kLowVolt),
    Flash("GD25LE256D",    kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10, kLowVolt),
    Flash("GD25LE256E",    kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10, kLowVolt),
    Flash("GDBD25B256D",   kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10),
    Flash("GD25LT256ME",   kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10, kLowVolt),
    Flash("GD25S256ME",    kGigaDevice, 3, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10),
    Flash("GD25B512ME",    kGigaDevice, 3, kNo, 64 * kMB,  8000,  0x10, 0x10, 0x10),
    Flash("GD25R512ME",    kGigaDevice, 3, kNo, 64 * kMB,  8000,  0x10, 0x10, 0x10),
    Flash("GD25LB512ME",   kGigaDevice, 3, kNo, 64 * kMB,  8000,  0x10, 0x10, 0x10, kLowVolt),
    Flash("GD25LT512ME",   kGigaDevice, 3, kNo, 64 * kMB,  8000,  0x10, 0x10, 0x10, kLowVolt),
    Flash("GD25LR512ME",   kGigaDevice, 3, kNo, 64 * kMB,  8000,  0x10, 0x10, 0x10, kLowVolt),
    Flash("GD55B01GE",     kGigaDevice, 3, kNo, 128 * kMB, 10000, 0x10, 0x10, 0x10),

    Flash("MX25L512xxx",  kMacronix, 5, kNo, 64 * kKB,  2000, 0xC2, 0x15),
    Flash("MX25L10xxx",   kMacronix, 5, kNo, 128 * kKB, 2200, 0xC2, 0x15),
    Flash("MX25L20xxx",   kMacronix, 5, kNo, 256 * kKB, 2200, 0xC2, 0x15),
    Flash("MX25L40xxx",   kMacronix, 5, kNo, 512 * kKB, 2200, 0xC2, 0x15),
    Flash("MX25L80xxx",   kMacronix, 5, kNo, 1 * kMB,   2200, 0xC2, 0x15),
    Flash("MX25L16xxx",   kMacronix, 5, kNo, 2 * kMB,   2200, 0xC2, 0x15),
    Flash("MX25L32xxx",   kMacronix, 5, kNo, 4 * kMB,   2200, 0xC2, 0x15),
    Flash("MX25L3233",    kMacronix, 5, kNo, 4 * kMB,   2200, 0xC2, 0x15, 0, kQeInStatus1),
    Flash("MX25L64xxx",   kMacronix, 5, kNo, 8 * kMB,   2200, 0xC2, 0x15),
    Flash("MX25L128xxx",  kMacronix, 5, kNo, 16 * kMB,  2200, 0xC2, 0x15),
    Flash("MX25U121Exx",  kMacronix, 5, kNo, 64 * kKB,  150,  0xC2, 0x15, 0, kLowVolt, kSepAbove),
    Flash("MX25U1001Exx", kMacronix, 5, kNo, 128 * kKB, 150,  0xC2, 0x15, 0, kLowVolt),
    Flash("MX25U203xExx", kMacronix, 5, kNo, 256 * kKB, 150,  0xC2, 0x25, 0, kLowVolt),
    Flash("MX25U403xxx",  kMacronix, 5, kNo, 512 * kKB, 300,  0xC2, 0x15, 0, kLowVolt),
    Flash("MX25U803xxx",  kMacronix, 5, kNo, 1 * kMB,   600,  0xC2, 0x25, 0, kLowVolt),
    Flash("MX25U163xxx",  kMacronix, 5, kNo, 2 * kMB,   1200, 0xC2, 0x15, 0, kLowVolt),
    Flash("MX25U32xxx",   kMacronix, 5, kNo, 4 * kMB,   2400, 0xC2, 0x15, 0, kLowVolt),
    Flash("MX25U64xxx",   kMacronix, 5, kNo, 8 * kMB,   4800, 0xC2, 0x15, 0, kLowVolt),
    Flash("MX25U128xxx",  kMacronix, 5, kNo, 16 * kMB,  9600, 0xC2, 0x15, 0, kLowVolt),
    Flash("MX25V1606Fx",  kMacronix, 5, kNo, 2 * kMB,   1200, 0xC2, 0x15, 0, 0, kSepAbove),
    Flash("MX25V16066",   kMacronix, 5, kNo, 2 * kMB,   1200, 0xC2, 0x15),
    Flash("MX25V1635F",   kMacronix, 5, kNo, 2 * kMB,   1200, 0xC2, 0x15),

    Flash("M25P10x", kM25p, 18, kNo, 128 * kKB, 300,  0x10, 0x10),
    Flash("M25P20x", kM25p, 18, kNo, 256 * kKB, 400,  0x10, 0x10),
    Flash("M25P40x", kM25p, 18, kNo, 512 * kKB, 500,  0x10, 0x10),
    Flash("M25P80x", kM25p, 18, kNo, 1 * kMB,   800,  0x10, 0x10),
    Flash("M25P16x", kM25p, 18, kNo, 2 * kMB,   1400, 0x10, 0x10),
    Flash("M25P32x", kM25p, 18, kNo, 4 * kMB,   2500, 0x10, 0x10),
    Flash("M25P64x", kM25p, 18, kNo, 8 * kMB,   4300, 0x10, 0x10),

    Flash("MD25Q40x",  kMd25, 7, 3, 512 * kKB, 400,  kNo, kNo),
    Flash("MD25Q32x",  kMd25, 7, 6, 4 * kMB,   1000, kNo, kNo),
    Flash("MD25Q64x",  kMd25, 7, 7, 8 * kMB,   1600, kNo, kNo),
    Flash("MD25Q128x", kMd25, 7, 7, 16 * kMB,  3000, kNo, kNo),

    Flash("P25D05H", kPuya, 5, kNo, 64 * kKB,  2000, 0x85, 0x10),
    Flash("P25D10H", kPuya, 5, kNo, 128 * kKB, 2000, 0x85, 0x11),
    Flash("P25D20H", kPuya, 5, kNo, 256 * kKB, 2000, 0x85, 0x12),
    Flash("P25D40H", kPuya, 5, kNo, 512 * kKB, 2000, 0x85, 0x13),

    Flash("TS25L16BP",   kOtherMakers, 0,  kNo, 2 * kMB,   300,  0x20, 0x20),
    Flash("EN25T16",     kOtherMakers, 11, kNo, 2 * kMB,   600,  0x1C, 0x14, 0, 0, kSepAbove),
    Flash("S25FL004Axx", kOtherMakers, 9,  kNo, 512 * kKB, 1000, 0x01, 0x02, 0, 0, kSepAbove),
    Flash("S25FL008Axx", kOtherMakers, 9,  kNo, 1 * kMB,   1500, 0x01, 0x02),
    Flash("S25FL16xx",   kOtherMakers, 9,  kNo, 2 * kMB,   3500, 0x01, 0x02),
    Flash("S25FL32xx",   kOtherMakers, 9,  kNo, 4 * kMB,   4500, 0x01, 0x02),
    Flash("S25FL64xx",   kOtherMakers, 9,  kNo, 8 * kMB,   5000, 0x01, 0x02),
    Flash("S25FL128xx",  kOtherMakers, 9,  kNo, 16 * kMB,  6000, 0x01, 0x02),
    Flash("S25FL256xx",  kOtherMakers, 9,  kNo, 16 * kMB,  7000, 0x01, 0x02),
    Flash("MK25D80",     kOtherMakers, 7,  0,   1 * kMB,   800,  kNo,  kNo, 0, 0, kSepAbove),

    Flash("1M Bits(1MBit)",       kGeneric, 0, kNo, 128 * kKB, 500,   0x10, 0x10),
    Flash("2M Bits(2Mbit)",       kGeneric, 0, kNo, 256 * kKB, 700,   0x10, 0x10),
    Flash("4M Bits(4Mbit)",       kGeneric, 0, kNo, 512 * kKB, 1000,  0x10, 0x10),
    Flash("8M Bits(8Mbit)",       kGeneric, 0, kNo, 1 * kMB,   1400,  0x10, 0x10),
    Flash("16M Bits(16Mbit)",     kGeneric, 0, kNo, 2 * kMB,   2000,  0x10, 0x10),
    Flash("32M Bits(32Mbit)",     kGeneric, 0, kNo, 4 * kMB,   2500,  0x10, 0x10),
    Flash("64M Bits(64Mbit)",     kGeneric, 0, kNo, 8 * kMB,   3000,  0x10, 0x10),
    Flash("128M Bits(128Mbit)",   kGeneric, 0, kNo, 16 * kMB,  3500,  0x10, 0x10),
    Flash("256M Bits(256Mbit)",   kGeneric, 0, kNo, 32 * kMB,  5000,  0x10, 0x10, 0x10),
    Flash("512M Bits(512Mbit)",   kGeneric, 0, kNo, 64 * kMB,  8000,  0x10, 0x10, 0x10),
    Flash("1024M Bits(1024Mbit)", kGeneric, 0, kNo, 128 * kMB, 10000, 0x10, 0x10, 0x10),

    Flash("M45EP20xx", kM45, 0, kNo, 256 * kKB, 700,  0x20, 0x40, 0, kPageErase),
    Flash("M45EP40xx", kM45, 0, kNo, 512 * kKB, 1000, 0x20, 0x40, 0, kPageErase),
    Flash("M45EP80xx", kM45, 0, kNo, 1 * kMB,   1500, 0x20, 0x40, 0, kPageErase),

    Flash("BY25D16", kBoya, 3, kNo, 2 * kMB, 1400, 0x15, 0x40),
    Flash("BY25D80", kBoya, 3, kNo, 1 * kMB, 1000, 0x15, 0x40),

    Flash("HF25QH128AE", kZealcore, 0, 7, 16 * kMB, 2000, kNo, kNo),

    Eeprom("AT24C01",     kI2cEeprom, 160, 0, 16,        4,   1),
    Eeprom("AT24xx01A",   kI2cEeprom, 160, 0, 128,       4,   2),
    Eeprom("24xx00",      kI2cEeprom, 160, 0, 16,        2,   2),
    Eeprom("24xx01",      kI2cEeprom, 160, 0, 128,       4,   2),
    Eeprom("24xx02",      kI2cEeprom, 160, 0, 256,       8,   2),
    Eeprom("24xx024",     kI2cEeprom, 160, 0, 256,       8,   2),
    Eeprom("24xx025",     kI2cEeprom, 160, 0, 256,       8,   2),
    Eeprom("24xx04",      kI2cEeprom, 160, 0, 512,       16,  2),
    Eeprom("24xx08",      kI2cEeprom, 160, 0, 1 * kKB,   16,  2),
    Eeprom("24xx16",      kI2cEeprom, 160, 0, 2 * kKB,   16,  2),
    Eeprom("24xx32",      kI2cEeprom, 160, 0, 4 * kKB,   32,  4),
    Eeprom("24xx64",      kI2cEeprom, 160, 0, 8 * kKB,   32,  4),
    Eeprom("24xx128",     kI2cEeprom, 160, 0, 16 * kKB,  64,  4),
    Eeprom("24xx256",     kI2cEeprom, 160, 0, 32 * kKB,  64,  4),
    Eeprom("24xx512",     kI2cEeprom, 160, 0, 64 * kKB,  128, 4),
    Eeprom("24xx102x",    kI2cEeprom, 160, 0, 128 * kKB, 256, 8),
    Eeprom("GT34C04-xxx", kI2cEeprom, 208, 0, 512,       8,   0),
    Eeprom("GT34C02-xxx", kI2cEeprom, 208, 0, 256,       8,   0),
    Eeprom("BL34C04A",    kI2cEeprom, 208, 0, 512,       8,   0),
    Eeprom("M24M01x",     kI2cEeprom, 160, 0, 128 * kKB, 256, 24),

    Eeprom("25xx010",     kSpiEeprom, 176, 0, 128,       8,   kNo),
    Eeprom("25xx020",     kSpiEeprom, 176, 0, 256,       8,   kNo),
    Eeprom("25xx040",     kSpiEeprom, 176, 0, 512,       8,   kNo),
    Eeprom("25xx080",     kSpiEeprom, 176, 0, 1 * kKB,   32,  kNo),
    Eeprom("25xx160",     kSpiEeprom, 176, 0, 2 * kKB,   32,  kNo),
    Eeprom("25xx320",     kSpiEeprom, 176, 0, 4 * kKB,   32,  kNo),
    Eeprom("25xx640",     kSpiEeprom, 176, 0, 8 * kKB,   32,  kNo),
    Eeprom("25xx128",     kSpiEeprom, 176, 0, 16 * kKB,  64,  kNo),
    Eeprom("25xx256",     kSpiEeprom, 176, 0, 32 * kKB,  64,  kNo),
    Eeprom("25xx512",     kSpiEeprom, 176, 0, 64 * kKB,  128, kNo),
    Eeprom("25xx1024",    kSpiEeprom, 176, 0, 128 * kKB, 256, kNo),
    Eeprom("M95512-A125", kSpiEeprom, 176, 0, 64 * kKB,  128, kNo),
    Eeprom("M95512-A145", kSpiEeprom, 176, 0, 64 * kKB,  128, kNo),

    Eeprom("93xx46",  kMicrowireEeprom, 192, 0, 128,     kNo, kNo),
    Eeprom("93xx56",  kMicrowireEeprom, 192, 2, 256,     kNo, kNo),
    Eeprom("93xx66",  kMicrowireEeprom, 192, 2, 512,     kNo, kNo),
    Eeprom("93xx76",  kMicrowireEeprom, 192, 3, 1 * kKB, kNo, kNo),
    Eeprom("93xx86",  kMicrowireEeprom, 192, 4, 2 * kKB, kNo, kNo),
    Eeprom("93xx56B", kMicrowireEeprom, 192, 2, 256,     kNo, kNo, 0x08),
    Eeprom("93xx56A", kMicrowireEeprom, 192, 2, 256,     kNo, kNo),
    Eeprom("93xx66A", kMicrowireEeprom, 192, 2, 512,     kNo, kNo),
    Eeprom("93xx66B", kMicrowireEeprom, 192, 2, 512,     kNo, kNo, 0x08),

    Eeprom("ATA30TSE004A",     kTempSensor, 208, 0, 512, 8, 0),
    Eeprom("CAT34TS04VP2GT4A", kTempSensor, 208, 0, 512, 8, 0),
    Eeprom("MCP98244T-BE/MNY", kTempSensor, 208, 0, 512, 8, 0),
    Eeprom("TSE2004GB2C0NCG8", kTempSensor, 208, 0, 512, 8, 0),

    Flash("ESP8285", kEspressif, 3, 4, 1 * kMB, 400, 0xC8, 0x40, 0, kNoProtect),

    Eeprom("FM24C32D", kTopLevel, 160, 128, 4 * kKB, 32, 4, 0, 0, kSepAbove),
    // 4096 pages of 528 bytes.
    Flash("AT45DB16E", kTopLevel, 32, kNo, 2112 * kKB, 500, 0x10, 0x10, 0,
          kPageErase | kSetOpFlag5, kSepAbove),
};
// clang-format on

static_assert(kCatalogue.size() == 187);

}  // namespace

// Gives a view of the table itself, not a copy, in the order of the rows, where those of one menu
// group stand together. An element's place in the span is the index that CatalogueIndexOf returns
// and CatalogueEntryAt accepts. Loop over it by reference if an entry is to be passed on to
// CatalogueIndexOf: a copy made by the loop has another address and would not be found.
std::span<const ChipEntry> ChipCatalogue() {
  return kCatalogue;
}

// Compares the whole caption exactly, including case. The x in a caption is an ordinary letter and
// no wildcard, so "24xx02" finds its row while "24XX02" and "24c02" give null, as an empty caption
// does. The caller must test for null before using the result, and a caption kept elsewhere stops
// matching once its row is renamed.
const ChipEntry* FindChipEntry(std::string_view caption) {
  // The reference matters: the address of a loop copy would be dangling after the return and would
  // mean nothing to CatalogueIndexOf.
  for (const auto& e : kCatalogue) {
    // The first match wins, so captions have to stay unique. A second row with the same caption
    // could be reached by index but not by name, and the assertion on the row count would not
    // notice it.
    if (e.Caption == caption) return &e;
  }
  return nullptr;
}

// Finds the position of an entry that lives in the table. For the row of "24xx02" this is 142,
// counted from 0. The number holds only for this order of rows: one row inserted further up makes
// it 143, and an old 142 would then name the row before. Where a choice must outlast a change of
// the table, the caption is the steadier key.
std::optional<size_t> CatalogueIndexOf(const ChipEntry& entry) {
  for (size_t i = 0; i < kCatalogue.size(); ++i) {
    // Identity is judged by address and not by content, so a copied ChipEntry is not found even
    // when every field agrees. Testing for equality is well defined for an object outside the
    // array too, whereas subtracting the array's start from such a pointer would not be.
    if (&kCatalogue[i] == &entry) return i;
  }
  // An empty result rather than 0, because 0 is the index of the first row.
  return std::nullopt;
}

// The reverse of CatalogueIndexOf, whose result can be passed in directly: a found index leads
// back to the same address, and an empty one gives null. A caller that holds an optional choice
// therefore needs just one test, on the pointer.
const ChipEntry* CatalogueEntryAt(std::optional<size_t> index) {
  // The empty case comes first, since reading the value of an empty optional is undefined. With
  // 187 rows, 186 is the last index accepted and 187 already gives null.
  if (!index || *index >= kCatalogue.size()) return nullptr;
  return &kCatalogue[*index];
}

}  // namespace nx::chips
