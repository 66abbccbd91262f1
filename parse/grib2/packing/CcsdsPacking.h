#ifndef ZARVO_PARSE_GRIB2_PACKING_CCSDS_PACKING_H
#define ZARVO_PARSE_GRIB2_PACKING_CCSDS_PACKING_H

#include "parse/grib2/Grib2Unpack.h"

namespace zarvo::parse::grib2 {

// Template 5.42 (CCSDS). Only a constant field (0 bits per value) needs no
// decoder; a CCSDS stream is refused.
int UnpackCcsds(const DataSections& data, float* values, UnpackError& error);

}  // namespace zarvo::parse::grib2

#endif
