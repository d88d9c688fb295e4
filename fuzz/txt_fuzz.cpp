// Address-marked hex text (TI-TXT).
#include "loader_fuzz_common.h"

// Byte 0 only sets the block size; text follows it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nxfuzz::Run(data, size, nx::data::LoadTxtText, nx::data::TxtFileLine);
  return 0;
}
