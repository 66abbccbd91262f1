#ifndef ZARVO_PARSE_GRIB_LIMITS_H
#define ZARVO_PARSE_GRIB_LIMITS_H

#include <cstdint>

namespace zarvo::parse {

// The most points one field of either GRIB edition may hold. A message is
// refused before its value array is allocated when its grid or its data
// announce more. 2^26 points (256 MiB of floats) hold every regular global
// grid in real use, 1/30 degree (10800 x 5401, 58.3 M points) included, while a
// few hundred octets announcing a constant field can no longer ask for
// gigabytes; the rendering engine draws grids up to the same size.
constexpr int64_t kGribMaxDataPoints = int64_t{1} << 26;

}  // namespace zarvo::parse

#endif
