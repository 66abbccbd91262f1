/*
 * Implements independent, stateless helpers for the GRIB1 decoder: error text prefixing, bounded
 * bit extraction, month lengths and aligned float arrays.
 */
#include "parse/grib1/Grib1Common.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "parse/GribBits.h"

namespace zarvo::parse {

void chain_errmsg(const char* name, char* errmsg) {
  if (name == nullptr || errmsg == nullptr) {
    return;
  }
  if (errmsg[0] == '\0') {
    std::snprintf(errmsg, kGrib1ErrorSize, "%s:  no Error msg avail!\n", name);
    return;
  }
  // Built in a separate string because the old text sits in the buffer that is overwritten below.
  std::string chained = std::string(name) + ": " + errmsg;
  if (chained.size() > kGrib1ChainedErrorLength) {
    chained.resize(kGrib1ChainedErrorLength);
  }
  std::memcpy(errmsg, chained.c_str(), chained.size() + 1);
}

int get_bits(const uint8_t* base, size_t sizeInBytes, uint32_t* value, uint64_t* bitOffset, int width) {
  if (base == nullptr || value == nullptr || bitOffset == nullptr || width < 0 || width > 32) {
    return 1;
  }
  BitReader reader(base, sizeInBytes);
  if (!reader.Skip(*bitOffset)) {
    return 1;
  }
  // Read into a local, so a failure leaves the caller's value and offset alone. With bytes AB CD,
  // 12 bits at offset 4 give hex BCD and move the offset to 16.
  uint32_t field = 0;
  if (!reader.Read(static_cast<unsigned>(width), field)) {
    return 1;
  }
  *value = field;
  *bitOffset = reader.Position();
  return 0;
}

int days_in_month(int year, int month) {
  switch (month) {
    case 2:
      return (year % 4 == 0) ? 29 : 28;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    default:
      return 30;
  }
}

float* AllocateGrib1Values(size_t count) {
  constexpr size_t kAlignment = 32;
  if (count == 0) {
    count = 1;
  }
  // The margin keeps the rounding below from wrapping around.
  if (count > (SIZE_MAX - kAlignment) / sizeof(float)) {
    return nullptr;
  }
  // aligned_alloc is given a multiple of the alignment: 9 floats are 36 bytes, rounded up to 64.
  const size_t bytes = (count * sizeof(float) + kAlignment - 1) / kAlignment * kAlignment;
  return static_cast<float*>(std::aligned_alloc(kAlignment, bytes));
}

}  // namespace zarvo::parse
