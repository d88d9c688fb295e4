/*
 * Puts a session into the state a test starts from: a chip is chosen first, then LoadPattern fills
 * the buffer with repeatable bytes and sums the chip's range. That order matters, because the fill
 * reads the chosen family and the sums its size. The other helpers answer dialogs by driving their
 * handlers directly.
 */
#include "support/chains.h"

#include <gtest/gtest.h>

#include "app/dialogs.h"
#include "base/dataflash_pages.h"
#include "chips/chip_catalogue.h"
#include "chips/chip_change.h"
#include "link/codec.h"

namespace nxtest {

namespace {

const chips::ChipEntry& Entry(std::string_view caption) {
  const chips::ChipEntry* e = chips::FindChipEntry(caption);
  // The failure is recorded without stopping the test, and the first entry keeps the returned
  // reference valid.
  if (!e) ADD_FAILURE() << "no catalogue entry " << caption;
  return e ? *e : chips::ChipCatalogue().front();
}

}  // namespace

void ChooseChip(session::Session& s, std::string_view caption) {
  chips::ChooseChip(s, Entry(caption));
}

void ChooseChip(session::Session& s, std::string_view caption, uint32_t size) {
  const chips::ChipEntry& entry = Entry(caption);
  chips::ChipEntry smaller = entry;
  smaller.ChipSize = size;
  chips::ChooseChip(s, smaller);
  // The copy is no entry of the catalogue; the descriptor keeps the one it stands for.
  s.Chip.CatalogueIndex = chips::CatalogueIndexOf(entry);
}

void SumChipRange(session::Session& s) {
  auto range = s.Data.DataBuf.View(0, s.Chip.ChipSize);
  // Both bounds are inclusive, and the range is the whole chip even when less was loaded.
  s.Data.ChipAcc32 = base::ByteSum32(range, 0, range.size() - 1);
  s.Data.ChipAcc16 = static_cast<uint16_t>(s.Data.ChipAcc32 & 0xFFFF);
  s.Data.ChipCrc16 = base::FrameCheck16(range, 0, range.size() - 1);
}

void LoadPattern(session::Session& s, uint32_t size, uint32_t seed) {
  // The + 1 keeps seed 0 from giving a zero state, which these shifts would never leave.
  uint32_t x = seed * 2654435761u + 1;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<uint8_t>(x >> 7);
  };
  for (uint32_t a = 0; a < size; ++a) s.Data.DataBuf.Set(a, next());
  if (s.Chip.ChipFamily == chips::kFamilyDataFlash) {
    // One spare byte per 32 of data: 8 for 256 bytes.
    for (uint32_t a = 0; a < size / 32; ++a) s.Data.DataBuf.Set(base::kSpareArea + a, next());
  }
  s.DataLoaded = 1;
  SumChipRange(s);
}

bool AnswerReadSize(session::Session& s, bool file_size) {
  app::RdSetFormShow(s);
  app::RdSetChoose(s, file_size);
  app::RdSetBitBtn1Click(s);
  return true;
}

bool AnswerAddressWrite(session::Session& s, const std::string& address, const std::string& data) {
  s.Ctl.SetAdrForm.EditAdr.Text = address;
  s.Ctl.SetAdrForm.EditData.Text = data;
  return app::SetAdrBitBtn1Click(s);
}

}  // namespace nxtest
