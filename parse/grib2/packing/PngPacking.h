#ifndef ZARVO_PARSE_GRIB2_PACKING_PNG_PACKING_H
#define ZARVO_PARSE_GRIB2_PACKING_PNG_PACKING_H

#include "parse/grib2/Grib2Unpack.h"

#include <vector>

namespace zarvo::parse::grib2 {

// Decodes a PNG stream held in memory into its raw samples, row after row,
// each pixel as one big-endian integer of `bitsPerPixel` bits (grey depths
// 1, 2 and 4 are widened to one octet per pixel, keeping their values).
// Returns 0; -1 when libpng cannot be set up, -2 when its information
// structures cannot be made, -3 for a stream that is not PNG or does not
// decode (also a palette image or pixels wider than 32 bits), -4 when the
// image has more than `maxPixels` pixels (nothing is decoded then).
int decode_png(const uint8_t* stream, size_t size, uint64_t maxPixels, uint32_t* width, uint32_t* height,
               std::vector<uint8_t>& pixels, int* bitsPerPixel);

// Template 5.41.
int UnpackPng(const DataSections& data, float* values, UnpackError& error);

}  // namespace zarvo::parse::grib2

#endif
