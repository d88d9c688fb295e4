// Writes the loader benchmarks' inputs for runs as whole processes (bench/load_processes.sh):
// a random image of MiB mebibytes (seed 42, as data_bench) as image.bin, image.hex,
// image.s37 and image.txt in DIR.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "record_files.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: make_record_files DIR MiB\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<uint8_t> img(static_cast<size_t>(std::atoi(argv[2])) << 20);
  std::mt19937_64 rng(42);
  for (size_t i = 0; i < img.size(); i += 8) {
    const uint64_t r = rng();
    for (int k = 0; k < 8; ++k) img[i + k] = static_cast<uint8_t>(r >> (8 * k));
  }
  const auto put = [&](const char* name, const std::string& text) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
  };
  const bool ok = put("image.bin", std::string(img.begin(), img.end())) &&
                  put("image.hex", nxbench::IntelHexText(img)) &&
                  put("image.s37", nxbench::SRecordText(img)) &&
                  put("image.txt", nxbench::TiTxtText(img));
  if (!ok) std::fprintf(stderr, "make_record_files: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
