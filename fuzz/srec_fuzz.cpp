// Motorola S-records and whole files.
#include "loader_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nxfuzz::Run(data, size, nx::data::LoadSRecordText, nx::data::SRecordFileLine);
  return 0;
}
