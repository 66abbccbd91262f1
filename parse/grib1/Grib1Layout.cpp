/*
 * Finds where the sections of a GRIB1 message lie, and holds the helpers for error text, IBM
 * floats and bit counts. LayOutSections carries a running offset from the indicator onwards;
 * CheckSection vets each length before the offset moves past that section, so a section's contents
 * are read only once it is known to fit. No state is kept: results go back through the caller's
 * pointers or the return value.
 */
#include "parse/grib1/Grib1Layout.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "parse/grib1/Grib1Common.h"
#include "parse/grib1/Grib1Errors.h"

namespace zarvo::parse::grib1_detail {

// A null errmsg drops the text. Otherwise the buffer must hold kGrib1ErrorSize bytes, since longer
// text is cut to that size, terminator included.
void WriteError(char* errmsg, const char* format, ...) {
  if (errmsg == nullptr) {
    return;
  }
  va_list args;
  va_start(args, format);
  std::vsnprintf(errmsg, kGrib1ErrorSize, format, args);
  va_end(args);
}

namespace {

// Reads the three length octets of the section at `offset` and checks that the
// section is at least `minimum` long and ends by `limit`.
bool CheckSection(const uint8_t* msg, int64_t offset, int64_t limit, int32_t minimum, int32_t* length,
                  int64_t* badLength) {
  if (offset + 3 > limit) {
    *badLength = 0;
    return false;
  }
  const int64_t value = Read24(msg + offset);
  if (value < minimum || offset + value > limit) {
    *badLength = value;
    return false;
  }
  *length = static_cast<int32_t>(value);
  return true;
}

}  // namespace

SectionFault LayOutSections(const uint8_t* msg, int32_t total, SectionLayout* layout, int64_t* badLength) {
  *layout = SectionLayout{};
  *badLength = 0;
  // Sections must end where "7777" begins. With total 51 the limit is 47: the PDS takes 8 to 36
  // and the BDS 36 to 47, an exact fit.
  const int64_t limit = int64_t{total} - kEndLength;
  int64_t offset = kIndicatorLength;

  if (!CheckSection(msg, offset, limit, kPdsMinLength, &layout->pdsLength, badLength)) {
    return SectionFault::kPds;
  }
  layout->pdsOffset = static_cast<int32_t>(offset);
  // The 28-octet minimum just checked puts this flag octet inside the PDS.
  const uint8_t flag = msg[offset + 7];
  offset += layout->pdsLength;

  if (flag & 0x80) {
    if (!CheckSection(msg, offset, limit, kGdsMinLength, &layout->gdsLength, badLength)) {
      return SectionFault::kGds;
    }
    layout->gdsOffset = static_cast<int32_t>(offset);
    offset += layout->gdsLength;
  }
  if (flag & 0x40) {
    if (!CheckSection(msg, offset, limit, kBmsMinLength, &layout->bmsLength, badLength)) {
      return SectionFault::kBms;
    }
    layout->bmsOffset = static_cast<int32_t>(offset);
    offset += layout->bmsLength;
  }
  if (!CheckSection(msg, offset, limit, kBdsMinLength, &layout->bdsLength, badLength)) {
    return SectionFault::kBds;
  }
  layout->bdsOffset = static_cast<int32_t>(offset);
  return SectionFault::kNone;
}

float IbmToFloat(const uint8_t* bytes) {
  const bool negative = (bytes[0] & 0x80) != 0;
  const int exponent = bytes[0] & 0x7F;
  const uint32_t mantissa = Read24(bytes + 1);
  // B x 2^-24 x 16^(A-64) = B x 2^(4(A-64)-24); B has 24 bits, so the float
  // conversion of B is exact and ldexpf rounds only outside float range.
  const float value = std::ldexp(static_cast<float>(mantissa), 4 * (exponent - 64) - 24);
  return negative ? -value : value;
}

int64_t CountSetBits(const uint8_t* bits, int64_t bitCount) {
  if (bitCount <= 0) {
    return 0;
  }
  const int64_t fullBytes = bitCount / 8;
  const int remainder = static_cast<int>(bitCount % 8);
  int64_t count = 0;
  int64_t i = 0;
  for (; i + 8 <= fullBytes; i += 8) {
    uint64_t word;
    // The bytes need not be aligned, hence the copy; byte order does not alter a bit count.
    std::memcpy(&word, bits + i, sizeof word);
    count += __builtin_popcountll(word);
  }
  for (; i < fullBytes; ++i) {
    count += __builtin_popcount(bits[i]);
  }
  if (remainder > 0) {
    // Keeps the leading bits of the last byte: for 13 bits, one full byte is counted and the next
    // is shifted right by 3.
    count += __builtin_popcount(static_cast<unsigned>(bits[fullBytes]) >> (8 - remainder));
  }
  return count;
}

}  // namespace zarvo::parse::grib1_detail
