/*
 * Builds the item lists of the two protection-level boxes; an item's index equals the binary value
 * it shows, so the order must stay.
 */
#include "session/chip_controls.h"

namespace nx::session {

namespace {

std::vector<std::string> ProtectionLevels(int bits, const char* all) {
  const int count = 1 << bits;
  std::vector<std::string> items;
  items.reserve(count);
  for (int i = 0; i < count; ++i) {
    std::string binary;
    // Highest bit first: with 3 bits, i = 5 gives "101" and the item "101: Protected Level 5".
    for (int b = bits - 1; b >= 0; --b) binary += ((i >> b) & 1) ? '1' : '0';
    if (i == 0) {
      items.push_back(binary + ": No Protection");
    } else if (i == count - 1) {
      items.push_back(binary + all);
    } else {
      items.push_back(binary + ": Protected Level " + std::to_string(i));
    }
  }
  return items;
}

}  // namespace

std::vector<std::string> ProtectionLevels8() {
  return ProtectionLevels(3, ": Protected All");
}
std::vector<std::string> ProtectionLevels16() {
  return ProtectionLevels(4, ": Protected ALL");
}

}  // namespace nx::session
