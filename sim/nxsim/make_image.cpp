/*
 * Builds a firmware image file from command-line options. The content comes from a file or from a
 * generated pattern, MakeFirmwareImage joins it with the version, and the result goes to the
 * output path. The output is opened only after the image has been built, so bad input leaves an
 * existing file as it was.
 */
#include "nxsim/make_image.h"

#include <getopt.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/firmware_image.h"

namespace nx::sim {

namespace {

const char kUsage[] =
    "Usage: nxsim make-image [options]\n"
    "Writes a firmware image file that the program loads at start and sends to its\n"
    "programmers; a unit that receives it identifies itself with its version.\n"
    "\n"
    "  --version V     version text, e.g. 3.05 or V3.05 (default 3.05)\n"
    "  --payload FILE  the firmware's content (default: 4096 bytes of pattern);\n"
    "                  at most 45972 bytes\n"
    "  --out FILE      the file to write (default VRxNXPlus.VFR)\n"
    "  -h, --help      this text\n";

}  // namespace

int MakeImageMain(int argc, char** argv) {
  std::string version = "3.05";
  std::string payload_path;
  std::string out_path = "VRxNXPlus.VFR";
  enum { kVersion = 256, kPayload, kOut };
  const option long_options[] = {{"version", required_argument, nullptr, kVersion},
                                 {"payload", required_argument, nullptr, kPayload},
                                 {"out", required_argument, nullptr, kOut},
                                 {"help", no_argument, nullptr, 'h'},
                                 {nullptr, 0, nullptr, 0}};
  // getopt_long keeps its position in this global; 1 makes it start just after argv[0].
  optind = 1;
  for (int c; (c = getopt_long(argc, argv, "h", long_options, nullptr)) != -1;) {
    switch (c) {
      case kVersion:
        version = optarg;
        break;
      case kPayload:
        payload_path = optarg;
        break;
      case kOut:
        out_path = optarg;
        break;
      case 'h':
        std::fputs(kUsage, stdout);
        return 0;
      default:
        std::fputs(kUsage, stderr);
        return 2;
    }
  }
  // Leftover words are refused, so a file name given without --out is reported and not ignored.
  if (optind < argc) {
    std::fprintf(stderr, "nxsim make-image: unexpected argument '%s'\n", argv[optind]);
    return 2;
  }

  std::vector<uint8_t> content;
  if (payload_path.empty()) {
    content.resize(4096);
    // The cast keeps the low byte: the pattern starts 3, 10, 17, reaches 255 at i = 36 and goes on
    // with 6. It repeats every 256 bytes.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7 + 3);
  } else {
    std::ifstream in(payload_path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "nxsim make-image: cannot read %s\n", payload_path.c_str());
      return 1;
    }
    content.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string error;
  const auto image = MakeFirmwareImage(version, content, error);
  // An empty image is the sign of failure; error is what gets printed.
  if (image.empty()) {
    std::fprintf(stderr, "nxsim make-image: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  out.close();
  // One test after close covers a failed open, write and final flush.
  if (!out) {
    std::fprintf(stderr, "nxsim make-image: cannot write %s\n", out_path.c_str());
    return 1;
  }
  // The size is that of the content, not of the image file. A leading V is skipped, so V3.05 and
  // 3.05 print alike.
  std::printf("%s: firmware %s, %zu bytes\n", out_path.c_str(),
              version[0] == 'V' ? version.c_str() + 1 : version.c_str(), content.size());
  return 0;
}

}  // namespace nx::sim
