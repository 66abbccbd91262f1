#ifndef ZARVO_PARSE_GRIB2_PACKING_SIMPLE_PACKING_H
#define ZARVO_PARSE_GRIB2_PACKING_SIMPLE_PACKING_H

#include "parse/grib2/Grib2Unpack.h"

namespace zarvo::parse::grib2 {

// Simple unpacking with bitmap expansion, shared by the packings whose
// samples end up as a run of equally wide integers (5.0, 5.61, 5.41): every
// point with a value takes the next `bits`-bit integer X of `packed` and
// becomes X x binaryFactor x decimalFactor + reference x decimalFactor; a point
// whose bitmap bit is clear gets the missing value. Fails, writing nothing,
// when `packed` is too short for the defined points or `bits` exceeds 32.
int unpk_simple(float* values, const uint8_t* packed, size_t packedSize, const uint8_t* bitmap, int bits,
                uint32_t n, float reference, double binaryFactor, double decimalFactor, UnpackError& error);

// Template 5.0.
int UnpackSimple(const DataSections& data, float* values, UnpackError& error);
// Template 5.61: simple packing of log(value + P); every value with data
// becomes exp(v) - P.
int UnpackSimpleLogarithm(const DataSections& data, float* values, UnpackError& error);

}  // namespace zarvo::parse::grib2

#endif
