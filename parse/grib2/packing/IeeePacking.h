#ifndef ZARVO_PARSE_GRIB2_PACKING_IEEE_PACKING_H
#define ZARVO_PARSE_GRIB2_PACKING_IEEE_PACKING_H

#include "parse/grib2/Grib2Unpack.h"

namespace zarvo::parse::grib2 {

// Template 5.4: one big-endian IEEE number per point with data, 32-bit
// (precision 1) or 64-bit (precision 2, narrowed to float). An all-ones
// exponent (infinity, NaN) gives the missing value.
int UnpackIeee(const DataSections& data, float* values, UnpackError& error);

}  // namespace zarvo::parse::grib2

#endif
