#include "data/firmware.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/file_io.h"
#include "base/frame_sums.h"

namespace nx::data {

namespace {

uint16_t Word(std::span<const uint8_t> f, size_t at) {
  return static_cast<uint16_t>(f[at] | (f[at + 1] << 8));
}

uint32_t Sum(std::span<const uint8_t> f, size_t at, size_t count) {
  return count == 0 ? 0 : base::ByteSum32(f, at, at + count - 1);
}

bool SignatureMatches(std::span<const uint8_t> f) {
  for (size_t i = 0; i < 8; ++i) {
    const uint8_t stored = f[base::kFwSignatureAt + i];
    const char c = static_cast<char>(stored == 0 ? 0 : stored ^ base::FwSigMask);
    if (c != base::kFwSignature[i]) return false;
  }
  return true;
}

constexpr size_t RoundUp16(size_t n) {
  return (n + 15) / 16 * 16;
}

}  // namespace

bool CheckFirmwareImage(session::FirmwareState& fw, std::span<const uint8_t> file) {
  // Shorter than the fixed parts, or longer than the memory that holds it: no image.
  if (file.size() < base::kFwOverhead || file.size() > base::kFwImageSize) return false;
  if (!SignatureMatches(file)) return false;

  const uint16_t mask = Word(file, base::kFwHeaderWordsAt);
  const uint16_t end = Word(file, base::kFwHeaderWordsAt + 2) ^ mask;
  const uint16_t length = Word(file, base::kFwHeaderWordsAt + 8) ^ mask;
  const size_t payload = RoundUp16(length);
  // The payload, trailer and sum must lie inside the file; the firmware must end above
  // its first address and, at two image bytes an address, within the payload: beyond it
  // lie the file's other bytes, which must never go out as firmware blocks.
  if (base::kFwOverhead + payload > file.size() || end <= base::kFwBase ||
      2 * static_cast<size_t>(end - base::kFwBase) > payload) {
    return false;
  }

  uint32_t sum = Sum(file, base::kFwSignatureAt, 8);
  sum += Sum(file, base::kFwVersionAt, base::kFwVersionLen);
  sum += Sum(file, base::kFwHeaderWordsAt, 10);
  sum += Sum(file, base::kFwMaskedTextAt, base::kFwMaskedTextLen);
  sum += Sum(file, base::kFwKeyAreaAt, base::kFwKeyAreaLen);
  sum += Sum(file, base::kFwPayloadAt, payload);
  const size_t trailer = base::kFwPayloadAt + payload;
  sum += Sum(file, trailer, base::kFwTrailerLen);
  const size_t at = trailer + base::kFwTrailerLen;
  const uint32_t stored = file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) |
                          (static_cast<uint32_t>(file[at + 3]) << 24);
  if (stored != sum) return false;

  std::array<uint8_t, base::kFwKeyStreamLen> keys{};
  std::copy_n(file.begin() + base::kFwKeyAreaAt, base::kFwKeyAreaLen, keys.begin());
  fw.FwImage.fill(0);
  std::copy(file.begin(), file.end(), fw.FwImage.begin());
  // Written behind the read position, so the payload unmasks in place. A group of four
  // bytes takes one key pair (the payload holds whole groups): a pair a group, not a key
  // lookup a byte, which the sanitizer build pays for dearly.
  const uint8_t* in = file.data() + base::kFwPayloadAt;
  uint8_t* out = fw.FwImage.data();
  for (size_t t = 0; t < payload; t += 4) {
    const uint8_t k0 = keys[base::FwKeyIndex(t)];
    const uint8_t k1 = keys[base::FwKeyIndex(t + 1)];
    out[t] = in[t] ^ k0;
    out[t + 1] = in[t + 1] ^ k1;
    out[t + 2] = in[t + 2] ^ k0;
    out[t + 3] = in[t + 3] ^ k1;
  }
  fw.FwVersion.fill(0);
  std::copy_n(file.begin() + base::kFwVersionAt, base::kFwVersionLen, fw.FwVersion.begin());
  fw.FwBase = base::kFwBase;
  fw.FwEnd = end;
  fw.FwLength = length;
  return true;
}

void LoadFirmwareImage(session::Session& s, const std::string& path) {
  std::string error;
  const int fd = base::OpenForReading(path, error);
  if (fd < 0) {
    s.ui.ErrorBox(error);
    return;
  }
  // One byte more than fits tells a file that is too long.
  std::vector<uint8_t> file(base::kFwImageSize + 1);
  size_t got = 0;
  while (got < file.size()) {
    const ssize_t n = read(fd, file.data() + got, file.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      s.ui.ErrorBox(path + ": " + std::strerror(errno));
      close(fd);
      return;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  file.resize(got);
  s.FirmwareLoaded = CheckFirmwareImage(s.Fw, file);
}

uint8_t VersionIsOlder(const session::Session& s, std::string_view text) {
  // Without an image there is nothing to upgrade to: the programmer is taken as it is.
  if (!s.FirmwareLoaded) return 0;
  // The text ends at its end or at a zero byte, whichever comes first.
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  const size_t at = text.find(" V");
  if (at == std::string_view::npos) return 0;
  const std::string_view version = text.substr(at + 1, 31);
  const auto& image = s.Fw.FwVersion;
  for (size_t i = 0; i < version.size(); ++i) {
    const auto a = static_cast<uint8_t>(version[i]);
    const auto b = static_cast<uint8_t>(image[i]);
    if (a != b) return a < b ? 3 : 0;
    if (a == 0) break;
  }
  return 0;
}

}  // namespace nx::data
