/*
 * Turns runs of equally wide packed integers into floats with one factor and one offset. The
 * section-level functions read the scale from section 5, send zero-width data to a constant fill
 * and the rest to unpk_simple, which checks the length, unpacks in chunks and spreads the result
 * over the bitmap. The logarithm variant takes that same path first, then undoes the logarithm in
 * place.
 */
#include "parse/grib2/packing/SimplePacking.h"

#include "common/MissingValue.h"
#include "parse/PackedBits.h"

#include <cmath>

namespace zarvo::parse::grib2 {
namespace {

constexpr size_t kChunk = 256;

// Fixed-length loops vectorise; the chunk length is a multiple of 8, so
// every chunk starts on a whole octet.
void ScaleChunk(const uint32_t* __restrict raw, float* __restrict out, double scale, double offset) {
  for (size_t i = 0; i < kChunk; ++i) {
    // Computed in double because a 32-bit integer can exceed the 24 significant bits of a float;
    // the result is rounded to float once, at the end.
    out[i] = static_cast<float>(static_cast<double>(raw[i]) * scale + offset);
  }
}

void ScaleChunks(const uint8_t* packed, size_t packedSize, unsigned bits, uint32_t count, double scale,
                 double offset, float* out) {
  uint32_t raw[kChunk];
  size_t done = 0;
  for (; done + kChunk <= count; done += kChunk) {
    UnpackValues(packed, packedSize, static_cast<uint64_t>(done) * bits, bits, kChunk, raw);
    ScaleChunk(raw, out + done, scale, offset);
  }
  // At most 255 values are left, so they fit in raw. With a count of 600, two chunks cover 0 to
  // 511 and this tail takes the last 88; a count below 256 is handled here alone.
  const size_t rest = count - done;
  UnpackValues(packed, packedSize, static_cast<uint64_t>(done) * bits, bits, rest, raw);
  for (size_t i = 0; i < rest; ++i) {
    out[done + i] = static_cast<float>(static_cast<double>(raw[i]) * scale + offset);
  }
}

}  // namespace

int unpk_simple(float* values, const uint8_t* packed, size_t packedSize, const uint8_t* bitmap, int bits,
                uint32_t n, float reference, double binaryFactor, double decimalFactor, UnpackError& error) {
  if (bits < 0 || bits > 32) {
    return error.Fail("simple packing with " + std::to_string(bits) + " bits per value is not supported");
  }
  const uint32_t missing = bitmap ? count_missing_points(bitmap, n) : 0;
  const uint32_t defined = n - missing;
  if (!PackedRunFits(packedSize, 0, static_cast<unsigned>(bits), defined)) {
    return error.Fail("section 7 is too short for " + std::to_string(defined) + " values of " +
                      std::to_string(bits) + " bits");
  }
  // The defined values go to the end of the array, then the bitmap spreads
  // them forward in place: no second array of N values.
  const double scale = binaryFactor * decimalFactor;
  const double offset = static_cast<double>(reference) * decimalFactor;
  // With n = 5 and 2 missing points, the 3 defined values land in values[2] to values[4]. Without
  // missing points they are already in their final places.
  ScaleChunks(packed, packedSize, static_cast<unsigned>(bits), defined, scale, offset, values + missing);
  if (missing > 0) {
    ExpandBitmapInPlace(bitmap, n, defined, values);
  }
  return 0;
}

namespace {

int UnpackSimpleValues(const DataSections& data, float* values, UnpackError& error, PackingScale& scale) {
  if (!ReadPackingScale(data, scale)) {
    return error.Fail("section 5 is too short for simple packing");
  }
  if (scale.bits == 0) {
    FillConstantField(data, static_cast<float>(scale.Offset()), values);
    return 0;
  }
  return unpk_simple(values, data.Packed(), data.PackedSize(), data.bitmap, scale.bits, data.points,
                     scale.reference, scale.binaryFactor, scale.decimalFactor, error);
}

}  // namespace

int UnpackSimple(const DataSections& data, float* values, UnpackError& error) {
  PackingScale scale;
  return UnpackSimpleValues(data, values, error, scale);
}

int UnpackSimpleLogarithm(const DataSections& data, float* values, UnpackError& error) {
  // The parameter P is a 4-octet float at offsets 20 to 23, hence at least 24 octets.
  if (data.len5 < 24) {
    return error.Fail("section 5 is too short for simple packing with logarithm pre-processing");
  }
  PackingScale scale;
  const int result = UnpackSimpleValues(data, values, error, scale);
  if (result != 0) {
    return result;
  }
  const double parameter = ieee_to_float(data.sec5 + 20);
  for (uint32_t i = 0; i < data.points; ++i) {
    // Missing points must keep their marker, which exp would alter.
    if (!zarvo::IsMissingValue(values[i])) {
      values[i] = static_cast<float>(std::exp(static_cast<double>(values[i])) - parameter);
    }
  }
  return 0;
}

}  // namespace zarvo::parse::grib2
