#ifndef ZARVO_PARSE_GRIB2_PACKING_COMPLEX_PACKING_H
#define ZARVO_PARSE_GRIB2_PACKING_COMPLEX_PACKING_H

#include "parse/grib2/Grib2Unpack.h"

namespace zarvo::parse::grib2 {

// Templates 5.2 (complex packing) and 5.3 (complex packing with first or
// second order spatial differencing). Groups are decoded, un-differenced and
// scaled in one pass straight into `values`.
int unpk_complex(const DataSections& data, float* values, UnpackError& error);

}  // namespace zarvo::parse::grib2

#endif
