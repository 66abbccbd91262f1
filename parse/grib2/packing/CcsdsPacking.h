#ifndef ZARVO_PARSE_GRIB2_PACKING_CCSDS_PACKING_H
#define ZARVO_PARSE_GRIB2_PACKING_CCSDS_PACKING_H

#include "parse/grib2/Grib2Unpack.h"

namespace zarvo::parse::grib2 {

// Template 5.42 (CCSDS adaptive entropy coding, decoded with libaec): R, E,
// D and B as for simple packing, then section 5 octet 22 the CCSDS
// compression options mask, octet 23 the block size and octets 24-25 the
// reference sample interval. The stream decodes to one unsigned sample of B
// bits per point with data, each held in ceil(B / 8) big-endian octets,
// which simple unpacking then scales and spreads over the bitmap. A constant
// field (0 bits per value) carries no stream.
int UnpackCcsds(const DataSections& data, float* values, UnpackError& error);

}  // namespace zarvo::parse::grib2

#endif
