// Intel HEX records and whole files.
#include "loader_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nxfuzz::Run(data, size, nx::data::LoadIntelHexText, nx::data::HexFileLine);
  return 0;
}
