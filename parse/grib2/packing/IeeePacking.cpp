/*
 * Converts big-endian IEEE numbers into floats, with infinities and NaNs replaced by the missing
 * value. UnpackIeee checks the precision and the section length before it reads any number. It
 * then writes the values to the tail of the output and spreads them over the bitmap, if there are
 * gaps.
 */
#include "parse/grib2/packing/IeeePacking.h"
#include "parse/ReaderDiagnostic.h"

#include <cstdio>
#include <cstring>

namespace zarvo::parse::grib2 {
namespace {

constexpr unsigned kPrecisionSingle = 1;
constexpr unsigned kPrecisionDouble = 2;

// Tests the exponent on the integer bits, before a double is formed. memcpy reinterprets the bits
// without breaking the aliasing rules.
float DoubleToFloatMissing(const uint8_t* p) {
  const uint64_t bits = read_uint_n(p, 8);
  if ((bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) {
    return zarvo::kMissingValue;
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return static_cast<float>(value);
}

}  // namespace

int UnpackIeee(const DataSections& data, float* values, UnpackError& error) {
  if (data.len5 < 12) {
    return error.Fail("section 5 is too short for IEEE packing");
  }
  const unsigned precision = data.sec5[11];
  if (precision != kPrecisionSingle && precision != kPrecisionDouble) {
    PrintDiagnostic("unpk ieee grib file precision %d not supported", static_cast<int>(precision));
    return error.Fail("IEEE precision " + std::to_string(precision) + " is not supported");
  }
  const size_t octets = precision == kPrecisionSingle ? 4 : 8;
  // Whole numbers are counted by integer division, so 4003 octets hold 1000 single values and the
  // 3 left over are ignored.
  if (data.PackedSize() / octets < data.definedPoints) {
    return error.Fail("section 7 is too short for " + std::to_string(data.definedPoints) + " IEEE values");
  }
  const uint8_t* packed = data.Packed();
  float* out = values + (data.points - data.definedPoints);
  if (precision == kPrecisionSingle) {
    for (uint32_t i = 0; i < data.definedPoints; ++i) {
      out[i] = ieee_to_float_missing(packed + static_cast<size_t>(i) * 4);
    }
  } else {
    for (uint32_t i = 0; i < data.definedPoints; ++i) {
      out[i] = DoubleToFloatMissing(packed + static_cast<size_t>(i) * 8);
    }
  }
  if (data.bitmap && data.definedPoints < data.points) {
    ExpandBitmapInPlace(data.bitmap, data.points, data.definedPoints, values);
  }
  return 0;
}

}  // namespace zarvo::parse::grib2
