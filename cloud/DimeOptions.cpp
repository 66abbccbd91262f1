/*
 * Extracts the name from a DIME options field, testing each position against the field's real
 * length and not just the declared one.
 */
#include "cloud/DimeOptions.h"

#include <cstdint>

namespace zarvo {

namespace {

constexpr size_t kOptionHeaderLength = 4;

}  // namespace

std::string DimeOptionName(const char* options, size_t length) {
  if (!options || length < kOptionHeaderLength) return {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(options);
  // High byte first: 0x01 and 0x04 declare 260 name bytes.
  const size_t declared = (static_cast<size_t>(bytes[2]) << 8) | bytes[3];
  const size_t end = kOptionHeaderLength + declared;
  std::string name;
  for (size_t i = kOptionHeaderLength; i < end; ++i) {
    if (i >= length) return {};
    if (bytes[i] == 0) break;
    name.push_back(static_cast<char>(bytes[i]));
  }
  return name;
}

}  // namespace zarvo
