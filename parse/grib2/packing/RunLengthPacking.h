#ifndef ZARVO_PARSE_GRIB2_PACKING_RUN_LENGTH_PACKING_H
#define ZARVO_PARSE_GRIB2_PACKING_RUN_LENGTH_PACKING_H

#include "parse/grib2/Grib2Unpack.h"

namespace zarvo::parse::grib2 {

// Template 5.200: run-length packing with level values. A packed value up
// to MV names a level (0 is missing); the values above MV that follow it are
// the digits, base 2^B - 1 - MV, of its repeat count minus one.
int unpk_run_length(const DataSections& data, float* values, UnpackError& error);

}  // namespace zarvo::parse::grib2

#endif
